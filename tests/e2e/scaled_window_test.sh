#!/bin/bash
# The real game in a window resized as a player would: the picture fills what its shape
# allows between black bars, and a menu button answers in its scaled place, not from the bar
# beside it.
source "$(dirname "$0")/lib.sh"

start_game
sleep 2.5 # the menu takes 1500 ms to fade in

# To the screen's corner, so that the grown window lies wholly on the screen.
xdotool windowmove --sync "$WINDOW" 0 0
xdotool windowsize --sync "$WINDOW" 1600 1200
sleep 0.5
screenshot large
size=$(/usr/bin/identify -format "%w %h" "$WORK/large.png")
[[ "$size" == "1600 1200" ]] || fail "the window did not grow: $size"
expect_captions large 1600 1200
# Drawn at the window's resolution: the sky right of the menu is dark, and the picture
# reaches the window's far corner (the snow of the houses).
sky=$(bright_fraction large 40 320 400 400)
awk -v lit="$sky" 'BEGIN { exit !(lit < 0.01) }' || fail "the sky beside the menu is not dark ($sky)"
read -r r g b <<<"$(pixel large 1590 1190)"
(( r + g + b > 0 )) || fail "the picture does not reach the window's corner"

# Wider than 4:3: bars left and right.
W=1400 H=800
xdotool windowsize --sync "$WINDOW" $W $H
sleep 0.5
screenshot wide
expect_captions wide $W $H
read -r left _ <<<"$(scaled 0 0 $W $H)"
read -r right _ <<<"$(scaled 799 0 $W $H)"
for spot in "10 400" "$((left - 2)) 50" "$((right + 2)) 780" "$((W - 1)) 0"; do
    read -r r g b <<<"$(pixel wide $spot)"
    (( r + g + b == 0 )) || fail "the bar at $spot is not black: $r $g $b"
done
read -r r g b <<<"$(pixel wide $((left + 1)) 790)"
(( r + g + b > 0 )) || fail "the picture does not start at $left"

# A click in the bar beside "Beenden" lands on the picture's edge, away from the button.
read -r bx by <<<"$(scaled 400 420 $W $H)"
xdotool mousemove --window "$WINDOW" 20 "$by" click 1
sleep 2.5
kill -0 "$GAME_PID" 2>/dev/null || fail "a click in the bar ended the game"
# "Beenden" in its scaled place fades out and ends the game.
xdotool mousemove --window "$WINDOW" "$bx" "$by" click 1
start=$(now_ms)
wait_exit 4
elapsed=$(( $(now_ms) - start ))
[[ "$EXIT_STATUS" == 0 ]] || fail "\"Beenden\" ended with status $EXIT_STATUS"
(( elapsed >= 1300 && elapsed <= 3000 )) || fail "\"Beenden\" ended after $elapsed ms, not about 1500"
echo "scaled window test passed; Beenden at $bx, $by in a $W by $H window ended after $elapsed ms"
