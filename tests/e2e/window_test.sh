#!/bin/bash
# The real game in a real X window: title, the sky after the fade, the pointer following
# the mouse, and the end when the window is closed.
source "$(dirname "$0")/lib.sh"

start_game
[[ "$(xdotool getwindowname "$WINDOW")" == "Glitzerpost" ]] || fail "wrong window title"
sleep 2
screenshot sky
read -r r g b <<<"$(pixel sky 400 40)"
(( b > 20 && b > r )) || fail "no night sky at the top after the fade: $r $g $b"

xdotool mousemove --window "$WINDOW" 700 520
sleep 0.3
screenshot pointer_here
xdotool mousemove --window "$WINDOW" 150 520
sleep 0.3
screenshot pointer_gone
read -r r1 g1 b1 <<<"$(pixel pointer_here 703 527)"
read -r r2 g2 b2 <<<"$(pixel pointer_gone 703 527)"
(( r1 + g1 > r2 + g2 + 120 )) || fail "the golden pointer does not follow the mouse: $r1 $g1 $b1 vs $r2 $g2 $b2"
read -r r3 g3 b3 <<<"$(pixel pointer_gone 153 527)"
(( r3 + g3 > r2 + g2 + 120 )) || fail "the pointer is not drawn where the mouse went: $r3 $g3 $b3"

start=$(now_ms)
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 1
elapsed=$(( $(now_ms) - start ))
[[ "$EXIT_STATUS" == 0 ]] || fail "closing the window ended with status $EXIT_STATUS"
echo "window test passed; closed in $elapsed ms"
