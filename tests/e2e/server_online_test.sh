#!/bin/bash
# The real game against the real highscore server and its real replay worker: another player's
# list is on the server (posted by the game's own code, without recordings: kept, never shown);
# a scored game is played with the mouse to the name entry, the name typed, and "Online" sends
# its recording first, which the server replays, then the list: the table shows the new entry,
# marked replayed in the server's list, stored once, and once still after "Online" a second
# time, which sends no recording again; the table page in a headless browser shows it too.
# The game under test is built with the server set to 127.0.0.1, on the port it is given in
# GLITZER_TEST_HIGHSCORE_PORT: the server's, chosen by the system when it started, so that two
# test runs on one machine never meet.
#
# server_online_test.sh GAME CLOSE_WINDOW SERVER ONLINE_PLAYER
source "$(dirname "$0")/lib.sh"
SERVER=$3
PLAYER=$4
TESTS=$(cd "$(dirname "$0")/.." && pwd)

enter_play_directory
DATABASE=$WORK/scores.sqlite

# The worker beside the server, the game's pictures in the play directory.
"$SERVER" --listen 127.0.0.1:0 --database "$DATABASE" --threads 2 \
    --replay-worker "$(dirname "$SERVER")/glitzerpost-replay" --replay-data "$PWD" \
    2>"$WORK/server.log" &
SERVER_PID=$!
OTHER_PIDS+=("$SERVER_PID")
for _ in $(seq 400); do
    grep -q "listening on 127.0.0.1:[1-9]" "$WORK/server.log" && break
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the server did not start: $(cat "$WORK/server.log")"
    sleep 0.05
done
PORT=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$WORK/server.log")
[[ -n $PORT ]] || fail "the server does not listen: $(cat "$WORK/server.log")"
export GLITZER_TEST_HIGHSCORE_PORT=$PORT

server_fail() {
    echo "--- the server's log:" >&2
    tail -n 20 "$WORK/server.log" >&2
    echo "--- the game's standard output:" >&2
    tail -c 2000 "$WORK/stdout" >&2
    echo >&2
    fail "$@"
}

# Another player's list, as that player's game sends it: the names with umlauts.
OTHERS=("Bärbel" "Knecht Jörg" "Schneeflöckchen")
"$PLAYER" post 127.0.0.1 "$PORT" $(( $(date +%s) - 7200 )) \
    90000 "${OTHERS[0]}" 70 "${OTHERS[1]}" 3 "${OTHERS[2]}" >"$WORK/other.out" ||
    server_fail "the other player's list could not be posted"
[[ -z "$(grep '^row' "$WORK/other.out")" ]] ||
    server_fail "entries without a replay are shown: $(cat "$WORK/other.out")"

# How often a name is stored, by the server's own list; with a second word, how often
# stored so marked (replayed or -).
stored_count() {
    "$SERVER" --database "$DATABASE" list >"$WORK/list" || server_fail "list failed"
    awk -F'\t' -v name="$1" -v mark="${2:-}" \
        'NR > 1 && $6 == name && (mark == "" || $5 == mark) { n++ } END { print n + 0 }' "$WORK/list"
}

# Succeeds when rows 1 to $2 of the table in screenshot $1 show silver lettering and the row
# after them nothing: the online table after a game, none of whose rows is the entry just made.
expect_silver_rows() {
    local shot=$1 count=$2 row lit gold
    for (( row = 0; row < count; row++ )); do
        lit=$(bright_fraction "$shot" 130 $(( 70 + 40 * row )) 540 30)
        gold=$(gold_fraction "$shot" 130 $(( 70 + 40 * row )) 540 30)
        awk -v lit="$lit" -v gold="$gold" 'BEGIN { exit !(lit > 0.02 && gold < 0.002) }' ||
            server_fail "$shot: row $(( row + 1 )) is not a silver row (lit $lit, gold $gold)"
    done
    lit=$(bright_fraction "$shot" 130 $(( 70 + 40 * count )) 540 30)
    awk -v lit="$lit" 'BEGIN { exit !(lit < 0.005) }' ||
        server_fail "$shot: a row $(( count + 1 )) shows ($lit)"
}

# A game whose gifts all missed scores 0, which the server rightly refuses: such a game (rare,
# but the sweeps click blindly) is played again from the start, so that the entry checked
# below is one the server must store.
for attempt in 1 2 3; do
    start_game
    play_scored_game
    enter_name Nikolaus
    sleep 2.5
    [[ -s highscore.dat ]] || fail "no highscore.dat after the name entry"
    score=$(od -An -t d4 -N4 highscore.dat | tr -d ' ')
    (( score > 0 )) && break
    echo "game $attempt scored 0: played again" >&2
    "$CLOSE_WINDOW" "$WINDOW"
    wait_exit 5
    rm -f highscore.dat
done
(( score > 0 )) || fail "three games in a row scored 0"
screenshot local
expect_one_row local
first=$(gold_fraction local 130 70 540 30)
awk -v lit="$first" 'BEGIN { exit !(lit > 0.02) }' || fail "the new entry is not gold ($first)"

xdotool mousemove --window "$WINDOW" 600 540 click 1  # "Online"
sleep 2.5
xdotool mousemove --window "$WINDOW" 400 300
sleep 0.3
screenshot online
# The new entry alone: the other player's rows were never replayed.
expect_silver_rows online 1
grep -q '^Sent request: game=xmq&score_0=[1-9][0-9]*&name_0=Nikolaus&' "$WORK/stdout" ||
    fail "no request line with the new entry on standard output"
[[ $(stored_count Nikolaus replayed) == 1 ]] ||
    server_fail "the new entry is stored $(stored_count Nikolaus replayed) times replayed"
for name in "${OTHERS[@]}"; do
    [[ $(stored_count "$name" -) == 1 ]] || server_fail "$name is stored $(stored_count "$name" -) times unreplayed"
done
grep -q ' POST /xmq/aufzeichnungen.php recordings 1 accepted 1 refused 0 status 200' "$WORK/server.log" ||
    server_fail "the server did not log the game's recording as accepted"
[[ -s aufzeichnungen.dat ]] || fail "no aufzeichnungen.dat beside highscore.dat"

# Back to the local list and "Online" again: the same list sent again stores nothing new.
xdotool mousemove --window "$WINDOW" 600 540 click 1  # "Lokal"
sleep 2.5
xdotool mousemove --window "$WINDOW" 600 540 click 1  # "Online"
sleep 2.5
xdotool mousemove --window "$WINDOW" 400 300
sleep 0.3
screenshot again
expect_silver_rows again 1
[[ $(grep -c '^Sent request: ' "$WORK/stdout") == 2 ]] || fail "not two requests from the game"
[[ $(stored_count Nikolaus) == 1 ]] ||
    server_fail "after a second Online the new entry is stored $(stored_count Nikolaus) times"
[[ $(awk 'END { print NR - 1 }' "$WORK/list") == 4 ]] || server_fail "not four entries: $(cat "$WORK/list")"
# The recording went first and stored the entry; both lists found it stored, and the
# recording, confirmed, was not sent again.
[[ $(grep -c ' POST /xmq/highscore.php entries 1 stored 0 refused 0 status 200' "$WORK/server.log") == 2 ]] ||
    server_fail "the server did not log both of the game's lists as known already"
[[ $(grep -c ' POST /xmq/aufzeichnungen.php ' "$WORK/server.log") == 1 ]] ||
    server_fail "the confirmed recording was sent again"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2

# The table page in a real browser: the same four names, as text in its name cells.
timeout 150 chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
    --no-first-run --user-data-dir="$WORK/browser" --dump-dom "http://127.0.0.1:$PORT/" \
    >"$WORK/page.html" 2>"$WORK/browser.log" || fail "chromium failed: $(tail -n 5 "$WORK/browser.log")"
PYTHONPATH="$TESTS/server" python3 - "$WORK/page.html" Nikolaus "${OTHERS[@]}" <<'PYTHON' ||
import sys
from server_processes import page_names
names = page_names(open(sys.argv[1], encoding="utf-8").read())
shown = [name for name in sys.argv[3:] if name in names]
if sys.argv[2] not in names or shown:
    sys.exit(f"the page's name cells {names}: not Nikolaus alone, replayed")
PYTHON
    fail "the page does not show the replayed entry alone"

kill -TERM "$SERVER_PID"
status=0
wait "$SERVER_PID" || status=$?
[[ $status == 0 ]] || server_fail "the server stopped with status $status"
echo "server online test passed after $SWEEPS sweeps"
