#!/usr/bin/env python3
"""Exchanges with a running highscore server the way the game makes them, counted.

    python3 bench/server/one_read_bench.py PORT [COUNT]      (default 10000)

Each exchange sends the game's request with its 6 trailing bytes (every other time those
in a second segment, a moment later), pauses, waits until the reply is readable, reads ONCE
as the game does, and must find the whole table there; then it reads to the end and must
see a FIN, not a reset. First it posts ten entries, so the table has ten rows.
Prints the counts; exits 1 when any exchange fell short."""
import socket
import sys
import time

PORT = int(sys.argv[1])
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 10000


def checksum(score, name, values):
    data = bytes(name, "latin-1")
    for value in values:
        data += (value & 0xFFFFFFFF).to_bytes(4, "little")
    total = score & 0xFFFFFFFF
    for i, byte in enumerate(data):
        total ^= (byte << ((i * 7) % 25)) & 0xFFFFFFFF
    return total - (1 << 32) if total >= 1 << 31 else total


def body(entries):
    text = "game=xmq"
    for i, (score, name, stamp) in enumerate(entries):
        encoded = "".join(c if c.isascii() and c.isalnum() else "%%%02X" % ord(c) for c in name)
        text += "&score_%d=%d&name_%d=%s&checku_%d=%d&checkv_%d=1&checkx_%d=2&checky_%d=%d" % (
            i, score, i, encoded, i, stamp, i, i, i, checksum(score, name, [stamp, 1, 2]))
    return text


def request(text):
    return ("POST /xmq/highscore.php HTTP/1.1\r\nhost: scores\r\nuser-agent: Glitzerpost\r\n"
            "accept: */*\r\nconnection: close\r\n"
            "content-type: application/x-www-form-urlencoded\r\n"
            "content-length: %d\r\n\r\n%s\r\n\r\n\r\n" % (len(text), text)).encode("latin-1")


stamp = int(time.time()) - 3600
entries = [(100000 - i, "J\xe4ger \xac %02d" % i, stamp) for i in range(10)]
whole = request(body(entries))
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
