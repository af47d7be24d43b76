#!/bin/bash
# Builds the game for the browser (incrementally: quick when nothing changed), then runs the
# browser test against the desktop game given and the highscore server, which serves the
# page, in an X server of its own.
#   run_web_test.sh DESKTOP_GAME SERVER ONLINE_PLAYER      (from the source directory)
set -euo pipefail
game=$1
server=$2
player=$3
bash scripts/build_web.sh >/dev/null
exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 "$(dirname "$0")/web_test.py" \
    build-web/web "$game" "$server" "$player"
