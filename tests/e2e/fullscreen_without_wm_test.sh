#!/bin/bash
# F11 and Alt+Enter on an X display with no window manager, as in a kiosk or a bare X
# session: nobody grows the window, while SDL believes it has grown. The picture must fit
# what the window really shows, whatever its size: the corners of the menu stay in sight,
# and the buttons answer where they are seen.
source "$(dirname "$0")/lib.sh"

# A rectangle of the picture (left, top, right, bottom) in a window of the given size:
# prints "x y width height".
region() {
    local left top right bottom
    read -r left top <<<"$(scaled "$1" "$2" "$5" "$6")"
    read -r right bottom <<<"$(scaled "$3" "$4" "$5" "$6")"
    echo "$left $top $((right - left)) $((bottom - top))"
}

# The window's real size, from a screenshot of it: prints "width height".
shot_size() { /usr/bin/identify -format "%w %h" "$(shot_file "$1")"; }

# Succeeds when the whole picture fills the window of a screenshot as far as its shape
# allows: the sound control in the top left corner, the moon in the top right, the version
# number in the bottom right, the menu's captions between them. Otherwise prints what is
# missing.
whole_picture() {
    local shot=$1 w h x y rw rh lit
    read -r w h <<<"$(shot_size "$shot")"
    read -r x y rw rh <<<"$(region 10 10 126 34 "$w" "$h")"
    # The control's icons and bar are drawn in blue over the dark sky.
    lit=$(/usr/bin/convert "$(shot_file "$shot")" -alpha off -crop "${rw}x${rh}+${x}+${y}" \
        -channel B -separate +channel -threshold 40% -format '%[fx:mean]' info:)
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.05) }' ||
        { echo "$w by $h: no sound control in the top left corner ($lit)"; return 1; }
    read -r x y rw rh <<<"$(region 700 68 756 124 "$w" "$h")"
    lit=$(bright_fraction "$shot" "$x" "$y" "$rw" "$rh")
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.5) }' ||
        { echo "$w by $h: no moon in the top right corner ($lit)"; return 1; }
    read -r x y rw rh <<<"$(region 765 580 795 596 "$w" "$h")"
    lit=$(bright_fraction "$shot" "$x" "$y" "$rw" "$rh")
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.03) }' ||
        { echo "$w by $h: no version number in the bottom right corner ($lit)"; return 1; }
    captions_shown "$shot" "$w" "$h"
}

# Takes screenshots until one shows the whole picture; a busy machine may take a while to
# draw the next frame. Fails after five seconds with what the last one missed.
expect_whole_picture() {
    local shot=$1 deadline=$(( $(now_ms) + 5000 )) missing
    until screenshot "$shot" && missing=$(whole_picture "$shot"); do
        (( $(now_ms) < deadline )) || fail "$shot: $missing"
        sleep 0.3
    done
}

# Keys go to the window that has the input focus; without a manager the test gives it. The
# game takes the key within a second.
press() {
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    xdotool key "$1"
    sleep 1
}

start_game
wait_menu
# The pointer waits on the dark sky right of the buttons, wherever the picture is drawn.
xdotool mousemove --window "$WINDOW" 780 130
expect_whole_picture menu

press F11
expect_whole_picture fullscreen
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"

press alt+Return
expect_whole_picture windowed

# Once more, and "Beenden" answers where it is seen.
press F11
expect_whole_picture again
read -r w h <<<"$(shot_size again)"
read -r bx by <<<"$(scaled 400 420 "$w" "$h")"
xdotool mousemove --window "$WINDOW" "$bx" "$by" click 1
start=$(now_ms)
wait_exit 4
elapsed=$(( $(now_ms) - start ))
[[ "$EXIT_STATUS" == 0 ]] || fail "\"Beenden\" ended with status $EXIT_STATUS"
(( elapsed >= 1300 && elapsed <= 3000 )) || fail "\"Beenden\" ended after $elapsed ms, not about 1500"
echo "fullscreen without a window manager test passed: the window showed $w by $h"
