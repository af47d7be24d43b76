#!/bin/bash
# Builds the game for the browser (incrementally), then plays it on an emulated phone's
# touch screen, served by the highscore server.
#   run_touch_test.sh SERVER      (from the source directory)
set -euo pipefail
bash scripts/build_web.sh >/dev/null
exec /usr/bin/python3 "$(dirname "$0")/touch_test.py" build-web/web "$1"
