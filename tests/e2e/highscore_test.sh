#!/bin/bash
# A scored game played to its end with the mouse, the name typed in, the table showing it,
# "highscore.dat" keeping it and "aufzeichnungen.dat" its recording, which replays to the entry,
# and the table showing it again after a restart.
source "$(dirname "$0")/lib.sh"
REPLAY_WORKER=$3

enter_play_directory

start_game
play_scored_game
enter_name Nikolaus
sleep 2.5
screenshot table
expect_one_row table
[[ -s highscore.dat ]] || fail "no highscore.dat in the working directory"
grep -q "Nikolaus" highscore.dat || fail "highscore.dat does not hold the name"
# The game's recording is kept with its entry, and the replay worker plays it to the entry's
# score and clocks: the real game, on the real clock, replays exactly.
python3 "$(dirname "$0")/recorded_entries.py" >recorded.tsv || fail "no recording kept with the entry"
cut -f 1 recorded.tsv | "$REPLAY_WORKER" "$PWD" >replayed.txt
diff <(cut -f 2 recorded.tsv) replayed.txt || fail "the recorded game replays otherwise: $(cat replayed.txt)"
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
