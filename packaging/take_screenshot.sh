#!/bin/bash
# Takes the screenshot the metainfo shows (packaging/screenshots/menu.png): the real game's
# menu, fully faded in, under Xvfb. Run after a build:
#   xvfb-run -a -s "-screen 0 1024x768x24" bash packaging/take_screenshot.sh
cd "$(dirname "$0")/.."
REPO=$PWD
source tests/e2e/lib.sh "$REPO/build/glitzerpost" "$REPO/build/tests/close_window"
enter_play_directory
start_game
xdotool mousemove --window "$WINDOW" 560 210  # the pointer beside "Spielen"
wait_menu
sleep 1
screenshot menu
# Without the time stamps ImageMagick writes.
/usr/bin/convert "$WORK/menu.png" -strip "$REPO/packaging/screenshots/menu.png"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2
