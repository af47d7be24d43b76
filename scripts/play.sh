#!/bin/bash
# Builds the game if needed (the game alone: the tests are built by test.sh) and starts it
# from the repository root, where its pictures, sounds and highscore file live.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --game
exec ./build/glitzerpost
