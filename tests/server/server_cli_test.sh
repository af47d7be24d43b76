#!/bin/bash
# glitzerpost-server as the operator runs it: usage errors end with status 2 and one line,
# failures to start with status 1, moderation works on the database, SIGHUP is logged and
# ignored, and SIGTERM ends the server cleanly with status 0.
#
# server_cli_test.sh SERVER ONLINE_PLAYER
set -uo pipefail
SERVER=$1
PLAYER=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The body of the game's POST for one entry, made by the game's own code (its checksum, its
# escapes): score, name, made, then the game's two identifiers. Fails when it made none.
game_body() {
    local body
    body=$(printf '%s\t%s\t%s\t%s\t%s\n' "$@" | "$PLAYER" dump) && [[ $body == game=* ]] &&
        echo "$body"
}

expect_status() { # status, then the command
    local want=$1; shift
    "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    [[ $got == "$want" ]] || fail "$* gave status $got, not $want: $(cat "$WORK/err")"
}

expect_status 2 "$SERVER" --threads 0
[[ $(wc -l <"$WORK/err") == 1 ]] || fail "a usage error takes more than one line: $(cat "$WORK/err")"
expect_status 2 "$SERVER" --listen nowhere
expect_status 0 "$SERVER" --help
grep -q -- "--rate-limit" "$WORK/out" || fail "--help does not list the settings"
expect_status 1 "$SERVER" --database "$WORK/no/such/dir/scores.sqlite" list
# A PostgreSQL that is not there (port 1 is never one): one line, the password kept out of it.
expect_status 1 "$SERVER" --database postgresql://glitzer:geheim@127.0.0.1:1/scores list
grep -q "cannot connect to the database" "$WORK/err" || fail "no word on PostgreSQL: $(cat "$WORK/err")"
! grep -q geheim "$WORK/err" || fail "the password was shown: $(cat "$WORK/err")"

# A folder for the game in the browser that is not there, or has no page: one line, status 1.
expect_status 2 "$SERVER" --web-game ""
expect_status 1 "$SERVER" --listen 127.0.0.1:0 --database scores.sqlite --web-game "$WORK/no/game"
grep -q -- "--web-game" "$WORK/err" || fail "no word on the game's folder: $(cat "$WORK/err")"
[[ $(wc -l <"$WORK/err") == 1 ]] || fail "a missing game folder takes more than one line: $(cat "$WORK/err")"
mkdir "$WORK/pageless"
expect_status 1 "$SERVER" --listen 127.0.0.1:0 --database scores.sqlite --web-game "$WORK/pageless"
grep -q "index.html" "$WORK/err" || fail "no word on the missing page: $(cat "$WORK/err")"

# A mistyped path: the commands open only a database that is there, and make none. Nor do
# they take a file that is no database of the server's (an empty one) and fill it.
: >"$WORK/empty.sqlite"
for database in "$WORK/mistyped.sqlite" "$WORK/empty.sqlite"; do
    for command in list "hide 7" "unhide 7" "remove 7" "remove-name Anna --yes" "backup $WORK/copy.sqlite"; do
        # shellcheck disable=SC2086 # the command's words
        expect_status 1 "$SERVER" --database "$database" $command
        [[ $(wc -l <"$WORK/err") == 1 ]] || fail "$command on $database: not one line: $(cat "$WORK/err")"
    done
done
[[ ! -e "$WORK/mistyped.sqlite" ]] || fail "a command made a database at a mistyped path"
[[ ! -e "$WORK/copy.sqlite" && ! -e "$WORK/copy.sqlite.partial" ]] || fail "a failed backup left a file"
[[ ! -e "$WORK/mistyped.sqlite.removals" ]] || fail "a failed removal left a removals file"
# A restore takes only a backup that is a database of the server's; PostgreSQL's are its own tools.
expect_status 1 "$SERVER" --database "$WORK/restored.sqlite" restore "$WORK/empty.sqlite"
expect_status 1 "$SERVER" --database "$WORK/restored.sqlite" restore "$WORK/mistyped.sqlite"
[[ ! -e "$WORK/restored.sqlite" ]] || fail "a refused restore made the database"
expect_status 1 "$SERVER" --database postgresql://glitzer@127.0.0.1:1/scores backup "$WORK/copy"
grep -q pg_dump "$WORK/err" || fail "backup on PostgreSQL does not point to pg_dump: $(cat "$WORK/err")"
[[ ! -s "$WORK/empty.sqlite" ]] || fail "a command wrote into a file that was no database"

# A database its user may not write: no server is started on it (one line, status 1), the
# operator's list still reads it, and once its mode is mended a server starts and stores. Tried
# as an ordinary user: the superuser writes any file whatever its mode, so as root the test
# runs the server as nobody.
AS_USER=()
OWN="$WORK/own"
mkdir "$OWN"
if [[ $(id -u) == 0 ]]; then
    if command -v setpriv >/dev/null; then
        AS_USER=(setpriv --reuid 65534 --regid 65534 --clear-groups)
        chmod 755 "$WORK"
        chown 65534:65534 "$OWN"
    else
        AS_USER=(skip)
    fi
fi
if [[ ${AS_USER[0]:-} == skip ]] || ! "${AS_USER[@]}" "$SERVER" --help >/dev/null 2>&1; then
    echo "SKIPPED the read-only database: cannot run the server as an ordinary user"
else
    # Made by a server's first start, as an operator's would be (the commands make none).
    "${AS_USER[@]}" "$SERVER" --listen 127.0.0.1:0 --database "$OWN/scores.sqlite" 2>"$WORK/made.log" &
    MADE_PID=$!
    for _ in $(seq 100); do grep -q "listening on" "$WORK/made.log" && break; sleep 0.1; done
    kill -TERM "$MADE_PID"
    wait "$MADE_PID" || fail "the server that made the database did not stop cleanly: $(cat "$WORK/made.log")"
    expect_status 0 "${AS_USER[@]}" "$SERVER" --database "$OWN/scores.sqlite" list
    chmod 444 "$OWN/scores.sqlite"
    # A server that does start on it (as once) is ended after a while, failing the test.
    expect_status 1 timeout 30 "${AS_USER[@]}" "$SERVER" --listen 127.0.0.1:0 --database "$OWN/scores.sqlite"
    grep -q "^glitzerpost-server: the database $OWN/scores.sqlite cannot be written: " "$WORK/err" ||
        fail "no word on the read-only database: $(cat "$WORK/err")"
    [[ $(wc -l <"$WORK/err") == 1 ]] || fail "a read-only database takes more than one line: $(cat "$WORK/err")"
    expect_status 0 "${AS_USER[@]}" "$SERVER" --database "$OWN/scores.sqlite" list
    expect_status 1 "${AS_USER[@]}" "$SERVER" --database "$OWN/scores.sqlite" hide 1
    # Mended: what the refused start left beside the file does not keep the next one from writing.
    chmod 644 "$OWN/scores.sqlite"
    "${AS_USER[@]}" "$SERVER" --listen 127.0.0.1:0 --database "$OWN/scores.sqlite" --threads 1 2>"$WORK/own.log" &
    OWN_PID=$!
    for _ in $(seq 100); do grep -q "listening on" "$WORK/own.log" && break; sleep 0.1; done
    OWN_PORT=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$WORK/own.log")
    [[ -n $OWN_PORT ]] || { kill "$OWN_PID"; fail "no server on the mended database: $(cat "$WORK/own.log")"; }
    OWN_BODY=$(game_body 17 Rudolf 1765800000 1 2) ||
        { kill "$OWN_PID"; fail "online_player made no body"; }
    OWN_STORED=$(python3 - "$OWN_PORT" "$OWN_BODY" <<'PYTHON'
import socket, sys
body = sys.argv[2].encode()
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10)
s.sendall(b"POST /xmq/highscore.php HTTP/1.1\r\nhost: x\r\nconnection: close\r\n"
          b"content-length: %d\r\n\r\n%s\r\n\r\n\r\n" % (len(body), body))
reply = b""
while True:
    chunk = s.recv(4096)
    if not chunk:
        break
    reply += chunk
print(reply.split(b"\r\n", 1)[0].decode())
PYTHON
)
    kill -TERM "$OWN_PID"
    wait "$OWN_PID" || fail "the server on the mended database did not stop cleanly"
    [[ $OWN_STORED == "HTTP/1.1 200 OK" ]] || fail "the mended database answers: $OWN_STORED"
    grep -q "entries 1 stored 1 refused 0 status 200" "$WORK/own.log" ||
        fail "the mended database stored nothing: $(cat "$WORK/own.log")"
fi

# The server on a port of the system's choice, stopped with SIGTERM.
"$SERVER" --listen 127.0.0.1:0 --database scores.sqlite --threads 2 --show-unreplayed 2>"$WORK/log" &
PID=$!
for _ in $(seq 100); do grep -q "listening on" "$WORK/log" && break; sleep 0.1; done
PORT=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$WORK/log")
[[ -n $PORT ]] || { kill "$PID"; fail "the server did not say where it listens: $(cat "$WORK/log")"; }

# The server made the database: an empty list; hiding what is not there fails.
expect_status 0 "$SERVER" --database scores.sqlite list
[[ $(wc -l <"$WORK/out") == 1 ]] || { kill "$PID"; fail "a new database lists entries: $(cat "$WORK/out")"; }
expect_status 1 "$SERVER" --database scores.sqlite hide 7

# A second server on the same port fails to start.
expect_status 1 "$SERVER" --listen "127.0.0.1:$PORT" --database other.sqlite
grep -q "cannot listen" "$WORK/err" || fail "no word on the port in use: $(cat "$WORK/err")"

# An entry, as the game's list sends it.
BODY=$(game_body 4711 Christkind 1765800000 1 1800001) || { kill "$PID"; fail "online_player made no body"; }
python3 - "$PORT" "$BODY" <<'PYTHON' || { kill "$PID"; fail "the exchange failed"; }
import socket, sys
body = sys.argv[2]
request = ("POST /xmq/highscore.php HTTP/1.1\r\nhost: x\r\nconnection: close\r\n"
           "content-length: %d\r\n\r\n%s\r\n\r\n\r\n" % (len(body), body)).encode()
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10)
s.sendall(request)
reply = b""
while True:
    chunk = s.recv(4096)
    if not chunk:
        break
    reply += chunk
assert b"4711\tChristkind\n" in reply, reply
PYTHON

grep -q "POST /xmq/highscore.php entries 1 stored 1 refused 0 status 200" "$WORK/log" ||
    { kill "$PID"; fail "no log line for the request: $(cat "$WORK/log")"; }

# Moderation beside the running server, on the same file.
expect_status 0 "$SERVER" --database scores.sqlite list
grep -q "Christkind" "$WORK/out" || { kill "$PID"; fail "list lacks the entry: $(cat "$WORK/out")"; }
ID=$(awk -F'\t' '$6 == "Christkind" { print $1 }' "$WORK/out")
expect_status 0 "$SERVER" --database scores.sqlite hide "$ID"
expect_status 0 "$SERVER" --database scores.sqlite list
grep -q "hidden" "$WORK/out" || { kill "$PID"; fail "the entry is not hidden"; }
expect_status 0 "$SERVER" --database scores.sqlite unhide "$ID"

# SIGHUP (logrotate's usual signal) is logged and changes nothing.
kill -HUP "$PID"
for _ in $(seq 100); do grep -q "SIGHUP ignored" "$WORK/log" && break; sleep 0.1; done
grep -q "SIGHUP ignored" "$WORK/log" || { kill "$PID"; fail "no word on SIGHUP: $(cat "$WORK/log")"; }
kill -0 "$PID" 2>/dev/null || fail "SIGHUP ended the server"
expect_status 0 "$SERVER" --database scores.sqlite list
python3 - "$PORT" <<'PYTHON' || { kill "$PID"; fail "no answer after SIGHUP"; }
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10)
s.sendall(b"GET / HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n")
assert s.recv(4096).startswith(b"HTTP/1.1 200"), "no page"
PYTHON

kill -TERM "$PID"
wait "$PID"
STATUS=$?
[[ $STATUS == 0 ]] || fail "SIGTERM ended the server with status $STATUS"
echo "server command line test passed"
