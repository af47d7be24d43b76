#!/bin/bash
# Without a display the game ends at once with one clear line, instead of running unseen.
set -euo pipefail
GAME=$1
status=0
error=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 "$GAME" 2>&1 >/dev/null) || status=$?
[[ "$status" == 1 ]] || { echo "FAIL: status $status, expected 1"; exit 1; }
line=$(grep '^glitzerpost:' <<<"$error")
[[ "$line" == "glitzerpost: cannot open the window: no display (DISPLAY is not set)" ]] || { echo "FAIL: said: $error"; exit 1; }
echo "no-display test passed: $line"
