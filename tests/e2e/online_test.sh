#!/bin/bash
# "Online" in the real game against a highscore server on this machine: the request reaches
# the server, its line goes to standard output, and the table shows the server's rows.
# The game under test is built with the server set to 127.0.0.1, port 47611.
source "$(dirname "$0")/lib.sh"
PORT=47611

enter_play_directory

python3 - "$PORT" "$WORK/request" <<'PYTHON' &
import socket, sys
port, record = int(sys.argv[1]), sys.argv[2]
listener = socket.create_server(("127.0.0.1", port))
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
sleep 0.5
kill -0 "$SERVER_PID" 2>/dev/null || fail "the test's server could not listen on port $PORT"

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
