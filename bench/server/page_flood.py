#!/usr/bin/env python3
"""Whether a flood of page requests holds up the game: 20 clients asking for GET / as fast as
they are answered, for 15 s, on a database with a big last season, while one game posts its
list every 100 ms. Prints how long the pages and the game's exchanges took.

    python3 bench/server/page_flood.py SERVER [OLD_ENTRIES]      (default 1000000)

The server makes the SQLite file with its own schema at a first start; the entries of last
season are put in behind its back, as season_page_bench.py does."""
import os
import signal
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SERVER = sys.argv[1]
OLD = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
PAGE_CLIENTS = 20
SECONDS = 15
NOW = int(time.time())
LAST_SEASON = NOW - 400 * 86400


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(database):
    port = free_port()
    # The flood comes from one address: no limit may cut it (an older server has none for pages).
    usage = subprocess.run([SERVER, "--help"], capture_output=True, text=True).stdout
    limits = ["--rate-limit", "1000000"]
    if "--page-rate-limit" in usage:
        limits += ["--page-rate-limit", "1000000"]
    process = subprocess.Popen([SERVER, "--listen", f"127.0.0.1:{port}", "--database", database,
                                "--threads", "2", *limits], stderr=subprocess.DEVNULL)
    for _ in range(1200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return process, port
        except OSError:
            time.sleep(0.05)
    process.kill()
    sys.exit("the server did not start")


def stop(process):
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=120)


def exchange(port, request):
    started = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
        s.sendall(request)
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
    return time.monotonic() - started, reply[:12]


PAGE = b"GET / HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n"
BODY = b"game=xmq"
GAME = (b"POST /xmq/highscore.php HTTP/1.1\r\nhost: x\r\nconnection: close\r\n"
        b"content-type: application/x-www-form-urlencoded\r\ncontent-length: 8\r\n\r\n" + BODY +
        b"\r\n\r\n\r\n")


def fill(database):
    db = sqlite3.connect(database)
    with db:
        db.executemany(
            "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            ((f"Alt {i}", 1000 + i % 900000, LAST_SEASON + i % (80 * 86400), i, i + 600000, i,
              LAST_SEASON) for i in range(OLD)))
    db.close()


def summary(what, seconds):
    ms = sorted(t * 1000 for t in seconds)
    if not ms:
        return f"{what}: none answered"
    return (f"{what}: {len(ms)} answered, median {statistics.median(ms):.0f} ms, "
            f"p99 {ms[int(len(ms) * 0.99) - 1 if len(ms) > 1 else 0]:.0f} ms, max {ms[-1]:.0f} ms")


def main():
    with tempfile.TemporaryDirectory() as work:
        database = os.path.join(work, "scores.sqlite")
        stop(start(database)[0])
        fill(database)
        process, port = start(database)
        pages, games = [], []
        until = time.monotonic() + SECONDS

        def flood():
            while time.monotonic() < until:
                took, _ = exchange(port, PAGE)
                pages.append(took)
        try:
            threads = [threading.Thread(target=flood) for _ in range(PAGE_CLIENTS)]
            for thread in threads:
                thread.start()
            while time.monotonic() < until:
                took, head = exchange(port, GAME)
                games.append(took)
                time.sleep(0.1)
            for thread in threads:
                thread.join()
        finally:
            stop(process)
    print(f"{OLD} entries of last season, {PAGE_CLIENTS} clients asking for the page for "
          f"{SECONDS} s, a game's exchange every 100 ms")
    print(summary("pages", pages))
    print(summary("game exchanges", games))


main()
