#!/bin/bash
# Builds the game for the browser (incrementally: quick when nothing changed), then runs the
# test of a page hidden, played in two tabs and without storage, served by the highscore
# server.
#   run_web_away_test.sh SERVER      (from the source directory)
set -euo pipefail
bash scripts/build_web.sh >/dev/null
exec /usr/bin/python3 "$(dirname "$0")/web_away_test.py" build-web/web "$1"
