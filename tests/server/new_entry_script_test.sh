#!/bin/bash
# The benchmark's wrk script of new entries (bench/server/new_entry_post.lua) makes each body
# as wrk sends it, and so works out the game's checksum in Lua itself: a second copy of the
# game's formula. A second of it against the real server shows whether it still matches the
# game's: every entry it sent is stored, none refused (a checksum that drifted is refused, and
# so is a game too short for its score).
#
# new_entry_script_test.sh SERVER LUA_SCRIPT      (exits 77, skipped, without wrk)
set -uo pipefail
SERVER=$1
SCRIPT=$2
command -v wrk >/dev/null || { echo "SKIPPED: no wrk (Debian package wrk)"; exit 77; }
WORK=$(mktemp -d)
PID=""
cleanup() {
    [[ -z $PID ]] || { kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; }
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every request comes from 127.0.0.1: no limit of one address may turn them away.
"$SERVER" --listen 127.0.0.1:0 --database "$WORK/scores.sqlite" --threads 2 --show-unreplayed \
    --rate-limit 1000000 --max-connections-per-address 1000000 --log all 2>"$WORK/log" &
PID=$!
for _ in $(seq 300); do
    grep -q "listening on" "$WORK/log" && break
    kill -0 "$PID" 2>/dev/null || fail "the server did not start: $(cat "$WORK/log")"
    sleep 0.1
done
PORT=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$WORK/log")
[[ -n $PORT ]] || fail "the server does not listen: $(cat "$WORK/log")"

LANE_BASE=0 COUNTS_OUT="$WORK/counts" timeout 120 wrk -t1 -c2 -d1s --timeout 10s -s "$SCRIPT" \
    "http://127.0.0.1:$PORT/xmq/highscore.php" >"$WORK/wrk" 2>&1 ||
    fail "wrk failed: $(cat "$WORK/wrk")"
kill -TERM "$PID"
wait "$PID" || fail "the server did not stop cleanly: $(tail -n 5 "$WORK/log")"
PID=""

refused=$(grep -c ' refused [1-9]' "$WORK/log")
[[ $refused == 0 ]] ||
    fail "$refused requests had entries refused: $(grep -m 3 ' refused [1-9]' "$WORK/log")"
stored=$(grep -c ' entries 1 stored 1 refused 0 status 200' "$WORK/log")
(( stored > 0 )) || fail "no entry stored: $(tail -n 5 "$WORK/log"; cat "$WORK/wrk")"
# Each exchange's entry is one no game sent before: the database holds as many.
"$SERVER" --database "$WORK/scores.sqlite" list >"$WORK/list" || fail "list failed"
listed=$(( $(wc -l <"$WORK/list") - 1 ))
[[ $listed == "$stored" ]] || fail "$stored entries stored by the log, $listed in the database"
echo "new entry script test passed: $stored entries stored, none refused"
