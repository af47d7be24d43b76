#!/bin/bash
# Builds the game for the browser (incrementally: quick when nothing changed), then runs the
# offline test against the highscore server, which serves a copy of the build.
#   run_offline_test.sh SERVER      (from the source directory)
set -euo pipefail
bash scripts/build_web.sh >/dev/null
exec /usr/bin/python3 "$(dirname "$0")/offline_test.py" build-web/web "$1"
