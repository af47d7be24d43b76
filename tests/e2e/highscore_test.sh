#!/bin/bash
# A scored game played to its end with the mouse, the name typed in, the table showing it,
# "highscore.dat" keeping it, and the table showing it again after a restart.
source "$(dirname "$0")/lib.sh"

enter_play_directory

start_game
play_scored_game
enter_name Nikolaus
sleep 2.5
screenshot table
expect_one_row table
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
read -r again _ <<<"$(table_rows again)"
awk -v a="$again" 'BEGIN { exit !(a > 0.02) }' || fail "after a restart the table is empty ($again)"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2
echo "highscore test passed after $SWEEPS sweeps"
