#!/usr/bin/env python3
"""Exchanges with a running highscore server the way the game makes them, counted.

    python3 bench/server/one_read_bench.py PORT [COUNT [ONLINE_PLAYER]]
        (default 10000, and build/tests/online_player)

Each exchange sends the game's request with its 6 trailing bytes (every other time those
in a second segment, a moment later), pauses, waits until the reply is readable, reads ONCE
as the game does, and must find the whole table there; then it reads to the end and must
see a FIN, not a reset. First it posts ten entries, so the table has ten rows. The body is
made by the game's own code (online_player dump): its checksum, its escapes.
Prints the counts; exits 1 when any exchange fell short."""
import os
import socket
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "server"))
from server_processes import game_bodies  # noqa: E402

PORT = int(sys.argv[1])
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
PLAYER = (sys.argv[3] if len(sys.argv) > 3 else
          os.path.join(ROOT, "build", "tests", "online_player"))


def request(text):
    return ("POST /xmq/highscore.php HTTP/1.1\r\nhost: scores\r\nuser-agent: Glitzerpost\r\n"
            "accept: */*\r\nconnection: close\r\n"
            "content-type: application/x-www-form-urlencoded\r\n"
            "content-length: %d\r\n\r\n%s\r\n\r\n\r\n" % (len(text), text)).encode("latin-1")


stamp = int(time.time()) - 3600
# The game's two identifiers (its clock at the start and at the end): half an hour, long
# enough for these scores, which the server refuses from a shorter game.
entries = [(100000 - i, "J\xe4ger \xac %02d" % i, stamp, 100000, 1900000) for i in range(10)]
whole = request(game_bodies(PLAYER, [entries])[0])
head, trailing = whole[:-6], whole[-6:]

complete = short = resets = 0
started = time.time()
for n in range(COUNT):
    s = socket.create_connection(("127.0.0.1", PORT), timeout=10)
    if n % 2:
        s.sendall(head)
        time.sleep(0.001)
        s.sendall(trailing)
    else:
        s.sendall(whole)
    time.sleep(0.002)
    once = s.recv(65536)
    rows = once.split(b"Glitzerpost Highscore:\n", 1)[-1].count(b"\t") if b"Highscore:" in once else 0
    if once.startswith(b"HTTP/1.1 ") and rows == 10:
        complete += 1
    else:
        short += 1
    try:
        while s.recv(65536):
            pass
    except ConnectionResetError:
        resets += 1
    s.close()
seconds = time.time() - started
print("exchanges %d: whole table in one read %d, short %d, resets %d (%.1f s, %.0f per second)"
      % (COUNT, complete, short, resets, seconds, COUNT / seconds))
sys.exit(0 if short == 0 and resets == 0 else 1)
