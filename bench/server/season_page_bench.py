#!/usr/bin/env python3
"""How long the season's table takes when a big season lies in the database: the store's
queries before the season's index (entries_season) and after it, and GET / on the real
server after it.

    python3 bench/server/season_page_bench.py SERVER [OLD [NEW]]
        (default 1000000 entries of last season, 20 of this one)

The server makes the SQLite file with its schema at its first start; the entries are put in
behind its back. "Before" is the one query the store asked before the index, with the index
dropped; "after" is what the store asks now: the window's count, then the best through
entries_season for a window of up to 100000 entries, through entries_best for a larger one,
and the best of all time without the time terms. Each is the median of several runs, in
SQLite itself (this script's sqlite3 module on the same system library). Then the server is
started on the file and GET / is timed, each request a second and a bit after the last, so
that the server reads the table anew every time."""
import os
import signal
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

SERVER = sys.argv[1]
OLD = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
NEW = int(sys.argv[3]) if len(sys.argv) > 3 else 20
SAMPLES = 7
# This season runs from 1 December; the entries of the last one lie in the three months
# a year before.
NOW = int(time.time())
THIS_SEASON = NOW - 3600
LAST_SEASON = NOW - 400 * 86400


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(database):
    port = free_port()
    log = tempfile.TemporaryFile()
    process = subprocess.Popen([SERVER, "--listen", f"127.0.0.1:{port}", "--database", database,
                                "--threads", "2"], stderr=log)
    for _ in range(600):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return process, port
        except OSError:
            time.sleep(0.05)
    process.kill()
    sys.exit("the server did not start")


def stop(process):
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=60)


def get_page(port):
    started = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
        s.sendall(b"GET / HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n")
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
    elapsed = time.monotonic() - started
    if not reply.startswith(b"HTTP/1.1 200"):
        sys.exit(f"GET / gave {reply[:60]!r}")
    return elapsed


def fill(database):
    db = sqlite3.connect(database)
    with db:
        db.executemany(
            "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            ((f"Alt {i}", 1000 + i % 900000, LAST_SEASON + i % (80 * 86400), i, i + 600000, i,
              LAST_SEASON) for i in range(OLD)))
        db.executemany(
            "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            ((f"Neu {i}", 500 + i, THIS_SEASON - i, i, i + 600000, i, THIS_SEASON)
             for i in range(NEW)))
    db.close()


OLD_QUERY = ("SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
             "WHERE hidden = 0 AND made_at >= ? AND made_at < ? ORDER BY score DESC, id LIMIT ?")
COUNT = ("SELECT count(*) FROM (SELECT 1 FROM entries WHERE hidden = 0 AND made_at >= ? AND "
         "made_at < ? LIMIT 100001)")
BY_SEASON = OLD_QUERY.replace("FROM entries", "FROM entries INDEXED BY entries_season")
BY_SCORE = OLD_QUERY.replace("FROM entries", "FROM entries INDEXED BY entries_best")
EVER = ("SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
        "WHERE hidden = 0 ORDER BY score DESC, id LIMIT ?")
SEASON = (NOW - 40 * 86400, NOW + 50 * 86400, 100)
ALL_TIME = (-(1 << 63), (1 << 63) - 1, 100)


def timed(db, steps):
    """The median milliseconds of running the steps (each SQL with its values) five times."""
    times = []
    for _ in range(5):
        started = time.monotonic()
        for sql, values in steps(db):
            db.execute(sql, values).fetchall()
        times.append((time.monotonic() - started) * 1000)
    return statistics.median(times)


def plan(db, sql, values):
    return "; ".join(row[-1] for row in db.execute("EXPLAIN QUERY PLAN " + sql, values))


def after_season(db):
    count = db.execute(COUNT, SEASON[:2]).fetchone()[0]
    return [(COUNT, SEASON[:2]), (BY_SEASON if count <= 100000 else BY_SCORE, SEASON)]


def measure_page(database):
    process, port = start(database)
    try:
        times = []
        for _ in range(SAMPLES):
            time.sleep(1.2)
            times.append(get_page(port))
    finally:
        stop(process)
    ms = sorted(t * 1000 for t in times)
    return f"median {statistics.median(ms):.0f} ms ({ms[0]:.0f} to {ms[-1]:.0f})"


def main():
    with tempfile.TemporaryDirectory() as work:
        database = os.path.join(work, "scores.sqlite")
        stop(start(database)[0])
        fill(database)
        print(f"{OLD} entries of last season, {NEW} of this one")
        db = sqlite3.connect(database)
        db.execute("DROP INDEX entries_season")
        print(f"before, season:   {timed(db, lambda d: [(OLD_QUERY, SEASON)]):8.1f} ms  "
              f"({plan(db, OLD_QUERY, SEASON)})")
        print(f"before, all time: {timed(db, lambda d: [(OLD_QUERY, ALL_TIME)]):8.1f} ms  "
              f"({plan(db, OLD_QUERY, ALL_TIME)})")
        db.execute("CREATE INDEX entries_season ON entries (hidden, made_at)")
        steps = after_season(db)
        print(f"after, season:    {timed(db, after_season):8.1f} ms  "
              f"(count {db.execute(COUNT, SEASON[:2]).fetchone()[0]}, then {plan(db, *steps[1])})")
        print(f"after, all time:  {timed(db, lambda d: [(EVER, ALL_TIME[2:])]):8.1f} ms  "
              f"({plan(db, EVER, ALL_TIME[2:])})")
        print(f"the old query with the index there, all time: "
              f"{timed(db, lambda d: [(OLD_QUERY, ALL_TIME)]):8.1f} ms  "
              f"({plan(db, OLD_QUERY, ALL_TIME)})")
        db.close()
        print(f"after, GET / on the server: {measure_page(database)}")


if __name__ == "__main__":
    main()
