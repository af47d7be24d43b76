#!/bin/bash
# Builds everything and runs every test headless: unit tests against the headless back end,
# render tests on an offscreen OpenGL window, audio tests through SDL's disk driver, and
# end-to-end tests of the real binary under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --preset default -j2
