#!/bin/bash
# How long the server keeps a game waiting while its PostgreSQL database answers nothing: the
# database's server and backends stopped (SIGSTOP) for PAUSE seconds, the game's POST sent
# during the pause, one after another, each timed to its answer; then one after the pause.
# On the real binary, over loopback, on a scratch cluster (tests/server/pg_cluster.sh).
#
#   bench/server/database_pause.sh [-b BUILD] [-p PAUSE] [-- SERVER_SETTINGS...]
#
# SERVER_BINARY=PATH measures another build of the server (to compare two). Run as root or as
# the user postgres (the cluster's owner).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD="$ROOT/build"
PAUSE=20
while getopts "b:p:" option; do
    case $option in
    b) BUILD=$OPTARG ;;
    p) PAUSE=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[[ ${1:-} == -- ]] && shift
SERVER=${SERVER_BINARY:-$BUILD/glitzerpost-server}
[[ -x $SERVER ]] || { echo "no server at $SERVER (build the target glitzerpost-server)" >&2; exit 1; }
PLAYER=$BUILD/tests/online_player
[[ -x $PLAYER ]] || { echo "no online_player at $PLAYER (build the target online_player)" >&2; exit 1; }

if [[ -z ${GLITZER_TEST_PG_DIR:-} ]]; then
    exec bash "$ROOT/tests/server/pg_cluster.sh" run -- env SERVER_BINARY="$SERVER" \
        bash "$0" -b "$BUILD" -p "$PAUSE" -- "$@"
fi

WORK=$(mktemp -d)
SERVER_PID=
RESUMER=
finish() {
    [[ -n $RESUMER ]] && kill "$RESUMER" 2>/dev/null
    bash "$ROOT/tests/server/pg_cluster.sh" resume "$GLITZER_TEST_PG_DIR" 2>/dev/null || true
    [[ -n $SERVER_PID ]] && kill "$SERVER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap finish EXIT

"$SERVER" --listen 127.0.0.1:0 --database "$GLITZER_TEST_PG_URL" --threads 2 "$@" 2>"$WORK/log" &
SERVER_PID=$!
for _ in $(seq 300); do grep -q "listening on" "$WORK/log" && break; sleep 0.1; done
PORT=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$WORK/log")
[[ -n $PORT ]] || { echo "the server did not start: $(cat "$WORK/log")" >&2; exit 1; }

# post LABEL SCORE: the game's POST with one entry of SCORE in a game of half an hour, its
# body made by the game's own code (online_player dump: its checksum, its escapes); prints the
# seconds to the answer.
post() {
    local body
    body=$(printf '%s\tMessung\t1765800000\t1\t1800001\n' "$2" | "$PLAYER" dump)
    [[ $body == game=* ]] || { echo "online_player made no body" >&2; exit 1; }
    python3 - "$PORT" "$1" "$body" <<'PYTHON'
import socket, sys, time
port, label, body = int(sys.argv[1]), sys.argv[2], sys.argv[3]
request = ("POST /xmq/highscore.php HTTP/1.1\r\nhost: x\r\nconnection: close\r\n"
           "content-length: %d\r\n\r\n%s\r\n\r\n\r\n" % (len(body), body)).encode("latin-1")
start = time.monotonic()
s = socket.create_connection(("127.0.0.1", port), timeout=120)
s.sendall(request)
reply = b""
while True:
    chunk = s.recv(4096)
    if not chunk:
        break
    reply += chunk
status = reply.split(b"\r\n", 1)[0].decode("latin-1", "replace")
print("%-28s %6.2f s  %s" % (label, time.monotonic() - start, status))
PYTHON
}

post "before the pause" 1000
bash "$ROOT/tests/server/pg_cluster.sh" pause "$GLITZER_TEST_PG_DIR"
PAUSED_AT=$(date +%s%N)
(sleep "$PAUSE"; bash "$ROOT/tests/server/pg_cluster.sh" resume "$GLITZER_TEST_PG_DIR") &
RESUMER=$!
for n in 1 2 3; do
    post "during a ${PAUSE} s pause, #$n" $((1000 + n))
    # The pause may have ended meanwhile: only what was sent inside it counts.
    (($(date +%s%N) - PAUSED_AT < PAUSE * 1000000000)) || break
done
wait "$RESUMER"
RESUMER=
post "after the pause" 2000
