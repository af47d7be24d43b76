#!/usr/bin/env python3
"""Checks the store after a load run: every distinct entry the run sent is stored exactly
once, and nothing else is.

    check_store.py BODIES LANES COUNTS [COUNTS ...] --list LISTFILE [--sqlite DBFILE]

BODIES is the file of bodies (one a line), LANES the lanes of all wrk processes, each COUNTS
file holds "lane requests tail" per wrk thread (game_post.lua writes them). LISTFILE is what
`glitzerpost-server list` printed; it works for every store and identifies an entry by its
name, score and time (the bodies give each player a name of their own and each game its own
second). With --sqlite the file is also read directly and compared on every field of the
store's key and on the checksum.

Exit status 0 when everything sent is there once and nothing else is, 1 otherwise.
"""
import argparse
import sqlite3
import sys
import time
from urllib.parse import parse_qsl

FIELDS = ("score", "name", "checku", "checkv", "checkx", "checky")


def sent_lines(bodies, lanes, counts):
    """The line numbers of the bodies that went out, from each lane's count."""
    with open(bodies, "rb") as f:
        total = sum(1 for _ in f)
    sent = set()
    for path in counts:
        with open(path) as f:
            for line in f:
                lane, requests, _tail = (int(x) for x in line.split())
                mine = range(lane, total, lanes)
                if requests >= len(mine):
                    sent.update(mine)
                else:
                    sent.update(mine[:requests])
    return sent


def entries_of(bodies, lines):
    """Every distinct entry in those bodies: (name, score, time, uid1, uid2) -> checksum."""
    seen_bodies = set()
    entries = {}
    with open(bodies, "rb") as f:
        for number, raw in enumerate(f):
            if number not in lines:
                continue
            body = raw.rstrip(b"\n")
            if body in seen_bodies:
                continue
            seen_bodies.add(body)
            # The game sends a byte per character; the store keeps the characters.
            pairs = dict(parse_qsl(body.decode("ascii"), encoding="latin-1", strict_parsing=True))
            index = 0
            while f"score_{index}" in pairs:
                score, name, made, uid1, uid2, checksum = (pairs[f"{k}_{index}"] for k in FIELDS)
                key = (name, int(score), int(made), int(uid1), int(uid2))
                entries[key] = int(checksum)
                index += 1
    return entries, len(seen_bodies)


def listed(path):
    """The rows of `glitzerpost-server list`: (name, score, made as printed). The name is the
    last column, however many the heading names (an older server lists no "replayed")."""
    rows = []
    with open(path, encoding="utf-8") as f:
        columns = len(next(f).split("\t"))
        for line in f:
            fields = line.rstrip("\n").split("\t", columns - 1)
            rows.append((fields[-1], int(fields[1]), fields[2]))
    return rows


def utc(seconds):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(seconds))


def report(what, expected, found_rows):
    found = set(found_rows)
    twice = len(found_rows) - len(found)
    missing = expected - found
    extra = found - expected
    print(f"{what}: {len(found_rows)} rows, {len(expected)} distinct entries sent, "
          f"{len(missing)} missing, {len(extra)} not sent, {twice} stored twice")
    for row in list(missing)[:5]:
        print(f"  missing: {row}")
    for row in list(extra)[:5]:
        print(f"  not sent: {row}")
    return not missing and not extra and twice == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bodies")
    parser.add_argument("lanes", type=int)
    parser.add_argument("counts", nargs="+")
    parser.add_argument("--list", required=True)
    parser.add_argument("--sqlite")
    args = parser.parse_args()

    lines = sent_lines(args.bodies, args.lanes, args.counts)
    entries, distinct_bodies = entries_of(args.bodies, lines)
    print(f"sent: {len(lines)} different lines of the body file, {distinct_bodies} distinct "
          f"bodies, {len(entries)} distinct entries")

    ok = report("list", {(n, s, utc(t)) for (n, s, t, _a, _b) in entries}, listed(args.list))
    if args.sqlite:
        db = sqlite3.connect(f"file:{args.sqlite}?mode=ro", uri=True)
        rows = db.execute(
            "SELECT name, score, made_at, uid1, uid2, checksum FROM entries").fetchall()
        db.close()
        expected = {key + (checksum,) for key, checksum in entries.items()}
        ok = report("sqlite, every field", expected, [tuple(row) for row in rows]) and ok
    print("store check:", "passed" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
