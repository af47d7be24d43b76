#!/bin/bash
# "Online" in the real game against a highscore server on this machine: the request reaches
# the server, its line goes to standard output, and the table shows the server's rows.
# The game under test is built with the server set to 127.0.0.1, on the port it is given in
# GLITZER_TEST_HIGHSCORE_PORT: the port the test's server was given by the system, so that two
# test runs on one machine never meet.
source "$(dirname "$0")/lib.sh"

enter_play_directory

python3 - "$WORK/port" "$WORK/request" <<'PYTHON' &
import os, socket, sys
port_file, record = sys.argv[1], sys.argv[2]
listener = socket.create_server(("127.0.0.1", 0))
# Written whole under another name and renamed: the script never reads half a number.
with open(port_file + ".new", "w") as out:
    out.write(str(listener.getsockname()[1]))
os.rename(port_file + ".new", port_file)
listener.settimeout(60)
connection, _ = listener.accept()
connection.settimeout(10)
request = b""
while b"\r\n\r\n" not in request or len(request.split(b"\r\n\r\n", 1)[1]) < int(
        request.split(b"content-length: ")[1].split(b"\r\n")[0]):
    chunk = connection.recv(4096)
    if not chunk:
        break
    request += chunk
open(record, "wb").write(request)
# The whole answer in one piece: the game reads what the first receive brings.
connection.sendall(b"HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\n\r\n"
                   b"Glitzerpost Highscore:\n4711\tChristkind\n815\tRentier\n")
connection.close()
PYTHON
SERVER_PID=$!
OTHER_PIDS+=("$SERVER_PID")
for _ in $(seq 400); do
    [[ -s "$WORK/port" ]] && break
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the test's server could not listen"
    sleep 0.05
done
[[ -s "$WORK/port" ]] || fail "the test's server did not say its port"
export GLITZER_TEST_HIGHSCORE_PORT
GLITZER_TEST_HIGHSCORE_PORT=$(cat "$WORK/port")

start_game
sleep 2.5
xdotool mousemove --window "$WINDOW" 400 340 click 1  # "Bestenliste"
sleep 2
screenshot local
xdotool mousemove --window "$WINDOW" 600 540 click 1  # "Online"
sleep 2.5
xdotool mousemove --window "$WINDOW" 400 300
sleep 0.3
screenshot online
wait "$SERVER_PID" || fail "the test's server did not get a whole request"

request=$(tr -d '\r' <"$WORK/request")
[[ "$request" == "POST /xmq/highscore.php HTTP/1.1"* ]] || fail "unexpected request: $request"
grep -q '^host: localhost$' <<<"$request" || fail "no Host header line: $request"
[[ "$request" == *$'\n\ngame=xmq' ]] || fail "unexpected body: $request"
grep -q '^Sent request: game=xmq$' "$WORK/stdout" || fail "no request line on standard output"

for row in 70 110; do
    lit=$(gold_fraction online 130 "$row" 540 30)
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }' || fail "no gold row at y $row ($lit)"
done
empty=$(gold_fraction online 130 150 540 30)
awk -v lit="$empty" 'BEGIN { exit !(lit < 0.002) }' || fail "a third row shows ($empty)"
before=$(gold_fraction local 130 70 540 30)
awk -v lit="$before" 'BEGIN { exit !(lit < 0.002) }' || fail "the empty local list showed a row"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2
echo "online test passed"
