#!/bin/bash
# The main menu of the real game: "Beenden" fades out and ends, Escape ends at once.
source "$(dirname "$0")/lib.sh"

start_game
sleep 2.5  # the menu takes 1500 ms to fade in
# The four buttons show their silver captions; the sky beside them is dark.
screenshot menu
for top in 148 228 308 388; do
    lit=$(bright_fraction menu 272 "$top" 256 64)
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }' || fail "no caption on the button at y $top ($lit)"
done
sky=$(bright_fraction menu 20 160 200 200)
awk -v lit="$sky" 'BEGIN { exit !(lit < 0.01) }' || fail "the sky beside the menu is not dark ($sky)"
xdotool mousemove --window "$WINDOW" 400 420 click 1
start=$(now_ms)
wait_exit 4
elapsed=$(( $(now_ms) - start ))
[[ "$EXIT_STATUS" == 0 ]] || fail "\"Beenden\" ended with status $EXIT_STATUS"
(( elapsed >= 1300 && elapsed <= 3000 )) || fail "\"Beenden\" ended after $elapsed ms, not about 1500"
elapsed_beenden=$elapsed

start_game
sleep 0.5
xdotool mousemove --window "$WINDOW" 400 300
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --window "$WINDOW" Escape
start=$(now_ms)
wait_exit 2
elapsed=$(( $(now_ms) - start ))
[[ "$EXIT_STATUS" == 0 ]] || fail "Escape ended with status $EXIT_STATUS"
(( elapsed <= 500 )) || fail "Escape took $elapsed ms"
echo "menu test passed; Beenden ended after $elapsed_beenden ms, Escape after $elapsed ms"
