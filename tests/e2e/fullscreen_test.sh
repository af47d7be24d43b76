#!/bin/bash
# F11 and Alt+Enter switch the real game between its window and fullscreen while a practice
# game runs, and the game goes on. Fullscreen is the window manager's to grant: a small one
# runs on the Xvfb screen (without one, SDL only believes the window has grown).
source "$(dirname "$0")/lib.sh"

command -v evilwm >/dev/null || fail "no window manager (evilwm): run bash scripts/setup.sh"
evilwm -fn fixed >/dev/null 2>&1 &
WM_PID=$!
trap 'kill "$WM_PID" 2>/dev/null || true; cleanup' EXIT
sleep 0.3

SCREEN_W=1280 SCREEN_H=800
# The picture in fullscreen: 1067 by 800, from x 106.
PX=106 PW=1067

geometry() { xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^(WIDTH|HEIGHT)=/ { printf "%s ", $2 }'; }

# The score line of a game ("Punkte: 0", top right, where the menu shows only dark sky)
# shows in the picture's rectangle.
expect_score_line() {
    local shot=$1 x=$2 w=$3 scale_num=$4 scale_den=$5 lit
    lit=$(bright_fraction "$shot" $((x + 640 * w / 800)) 0 $((160 * w / 800)) $((30 * scale_num / scale_den)))
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.03) }' || fail "$shot: no score line of a running game ($lit)"
}

start_game
sleep 2.5 # the menu fades in
xdotool mousemove --window "$WINDOW" 400 260 click 1 # "Üben"
sleep 2
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true

xdotool key --window "$WINDOW" F11
sleep 1
[[ "$(geometry)" == "$SCREEN_W $SCREEN_H " ]] || fail "F11 did not make the window fullscreen: $(geometry)"
screenshot full
for spot in "10 400" "$((PX - 2)) 20" "$((PX + PW + 1)) 780" "$((SCREEN_W - 1)) 0"; do
    read -r r g b <<<"$(pixel full $spot)"
    (( r + g + b == 0 )) || fail "fullscreen: the bar at $spot is not black: $r $g $b"
done
expect_score_line full $PX $PW 4 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"

xdotool key --window "$WINDOW" alt+Return
sleep 1
[[ "$(geometry)" == "800 600 " ]] || fail "Alt+Enter did not bring the window back: $(geometry)"
screenshot windowed
expect_score_line windowed 0 800 1 1

# Fullscreen again; the keys and the pointer still reach the game: Escape brings the menu
# back, and "Beenden" answers in its scaled place.
xdotool key --window "$WINDOW" F11
sleep 1
[[ "$(geometry)" == "$SCREEN_W $SCREEN_H " ]] || fail "F11 did not make the window fullscreen again"
xdotool key --window "$WINDOW" Escape
sleep 2.5
xdotool mousemove --window "$WINDOW" $((PX + 400 * PW / 800)) $((420 * 4 / 3)) click 1
start=$(now_ms)
wait_exit 4
elapsed=$(( $(now_ms) - start ))
[[ "$EXIT_STATUS" == 0 ]] || fail "\"Beenden\" ended with status $EXIT_STATUS"
(( elapsed >= 1300 && elapsed <= 3000 )) || fail "\"Beenden\" ended after $elapsed ms, not about 1500"
echo "fullscreen test passed"
