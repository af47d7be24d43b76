#!/bin/bash
# A scored game played to its end with the mouse, the name typed in, the table showing it,
# "highscore.dat" keeping it, and the table showing it again after a restart.
source "$(dirname "$0")/lib.sh"

enter_play_directory

snow() { bright_fraction "$1" 0 560 800 40; }
# The name entry's two gold lines, which no sled covers both of.
name_entry_shown() {
    awk -v a="$(gold_fraction "$1" 150 185 500 25)" -v b="$(gold_fraction "$1" 255 228 300 25)" \
        'BEGIN { exit !(a > 0.08 && b > 0.08) }'
}

start_game
sleep 2.5
xdotool mousemove --window "$WINDOW" 400 180 click 1  # "Spielen"
sleep 2
screenshot playing
awk -v lit="$(snow playing)" 'BEGIN { exit !(lit > 0.5) }' || fail "no houses after Spielen"
name_entry_shown playing && fail "the name entry shows during the game"

# Drop every gift that comes along: sweep the five tracks until the orders run out. One
# xdotool for a whole sweep, pausing between clicks so that each lands in a frame of its own.
sweep=()
for x in 40 140 240 340 440 540 640 740; do
    for track in 0 1 2 3 4; do
        sweep+=(mousemove --window "$WINDOW" "$x" $(( 80 + 40 * track )) click 1 sleep 0.03)
    done
done
ended=0
for round in $(seq 120); do
    xdotool "${sweep[@]}"
    screenshot sweep
    if name_entry_shown sweep; then ended=1; break; fi
done
(( ended )) || fail "the game did not end"

# The name entry: typing counts at once, Enter once it is fully shown.
sleep 2
xdotool mousemove --window "$WINDOW" 400 300
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool type --window "$WINDOW" --delay 60 "Nikolaus"
sleep 0.3
xdotool key --window "$WINDOW" Return
sleep 2.5
screenshot table
first=$(bright_fraction table 130 70 540 30)
second=$(bright_fraction table 130 110 540 30)
awk -v a="$first" -v b="$second" 'BEGIN { exit !(a > 0.02 && b < 0.005) }' ||
    fail "the table does not show one row ($first, $second)"
[[ -s highscore.dat ]] || fail "no highscore.dat in the working directory"
grep -q "Nikolaus" highscore.dat || fail "highscore.dat does not hold the name"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2

# Again from the start: the menu's "Bestenliste" shows the same row.
start_game
sleep 2.5
xdotool mousemove --window "$WINDOW" 400 340 click 1
sleep 2.5
screenshot again
again=$(bright_fraction again 130 70 540 30)
awk -v a="$again" 'BEGIN { exit !(a > 0.02) }' || fail "after a restart the table is empty ($again)"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2
echo "highscore test passed after $round sweeps"
