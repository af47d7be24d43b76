#!/usr/bin/python3
"""Keeping the data, with the real server under load: a backup taken while games store their
entries, the server killed (SIGKILL) with the load still running, the backup restored, and
every entry acknowledged before the backup began is there, once. Then removal for a player who
asks: by id and by name (listed first, removed only with --yes), gone from the list, the game's
table and the page; an older backup restored brings the entries back into the file, and the
next start removes them again.

On SQLite the backup is `glitzerpost-server backup`, the restore `restore`; on PostgreSQL
they are pg_dump and pg_restore, as docs/SERVER.md gives them.

keep_data_test.py SERVER ONLINE_PLAYER sqlite
keep_data_test.py SERVER ONLINE_PLAYER postgresql      (inside pg_cluster.sh run)
"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

from server_processes import (Failures, Server, free_port, game_bodies, get, operator,
                              page_names, post, stored, test_database, wait_until)

server_binary, player, store = sys.argv[1], sys.argv[2], sys.argv[3]
failures = Failures()
check = failures.check

work = tempfile.mkdtemp(prefix="glitzerpost-keep-data-")
database = test_database(store, work)
removals = os.path.join(work, "removals")
# Every command and start names the same removals file (on SQLite its default, beside the file).
extra = [] if store == "sqlite" else ["--removals", removals]
LOAD_BODIES = 3000
LOAD_THREADS = 8

made = int(time.time()) - 7200
# One list a body, one entry a list, each game its own second and clocks; games of ten minutes
# may score what these do.
LOAD = [[(1000 + i % 3000, f"Spieler {i}", made + i, 100000 + i, 700000 + i)]
        for i in range(LOAD_BODIES)]
# The players who ask to be removed: one entry by its id, the best of all so the game's table
# and the page show it; three of one name; and one whose name only begins the same.
ASKS_BY_ID = (9000, "Entferne Mich", made - 1, 10, 600010)
ASKS_BY_NAME = [(8000 + k, "Rudi R\u00e4ntgen", made - 10 - k, 20 + k, 600020 + k) for k in range(3)]
STAYS = (7000, "Rudi R\u00e4ntgen 2", made - 20, 30, 600030)
fixture_bodies = game_bodies(player, [[ASKS_BY_ID], ASKS_BY_NAME, [STAYS]])
load_bodies = game_bodies(player, LOAD)


def utc(seconds):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(seconds))


def key(entry):
    """An entry as `list` shows it: (name, score, made)."""
    score, name, when, _uid1, _uid2 = entry
    return (name, score, utc(when))


def listed():
    return [(row["name"], row["score"], row["made"]) for row in stored(server_binary, database)]


def command(*words):
    return operator(server_binary, database, *extra, *words)


def start(name):
    return Server(server_binary, database, free_port(), os.path.join(work, name + ".log"),
                  "--threads", "4", "--rate-limit", "1000000", *extra).start()


class Load:
    """Threads posting the load's bodies; which were acknowledged (status 200: stored), in
    order. They end when the bodies run out or the server is gone."""

    def __init__(self, port):
        self.port = port
        self.lock = threading.Lock()
        self.acknowledged = []
        self.next = 0
        self.threads = [threading.Thread(target=self.run, daemon=True) for _ in range(LOAD_THREADS)]
        for thread in self.threads:
            thread.start()

    def run(self):
        while True:
            with self.lock:
                index = self.next
                self.next += 1
            if index >= len(load_bodies):
                return
            try:
                reply = post(self.port, load_bodies[index])
            except OSError:
                return
            if reply.status == 200:
                with self.lock:
                    self.acknowledged.append(index)

    def so_far(self):
        with self.lock:
            return list(self.acknowledged)

    def wait_for(self, count):
        return wait_until(lambda: len(self.so_far()) >= count, f"{count} acknowledged lists",
                          attempts=1200)

    def join(self):
        for thread in self.threads:
            thread.join(timeout=60)


def fill(count):
    """Entries older than the season, written into the file straight, so that the backup is
    many steps long. (SQLite only; the server stopped.)"""
    db = sqlite3.connect(database)
    db.executemany(
        "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        ((f"Altes Jahr {i} " + "x" * 60, 10 + i % 500, 1700000000 + i, i, i + 1, 0, 0)
         for i in range(count)))
    db.commit()
    db.close()


def back_up(target):
    if store == "sqlite":
        return command("backup", target)
    result = subprocess.run(["pg_dump", "--format=custom", "--file", target, "--dbname", database],
                            capture_output=True, timeout=300)
    return result.returncode, (result.stdout + result.stderr).decode("utf-8", "replace")


def restore(source):
    """The documented restore step, the server stopped."""
    if store == "sqlite":
        return command("restore", source)
    result = subprocess.run(["pg_restore", "--clean", "--if-exists", "--no-owner",
                             "--dbname", database, source],
                            capture_output=True, timeout=300)
    return result.returncode, (result.stdout + result.stderr).decode("utf-8", "replace")


def game_table(port):
    reply = post(port, "game=xmq")
    return [name for _, name in reply.rows() or []]


def shown_until(port, name, seconds):
    """Whether `name` is still in the game's table or on the page after `seconds`: both are
    kept in memory and read again every second and every five seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        on_page = name in page_names(get(port).body.decode("utf-8"))
        if name not in game_table(port) and not on_page:
            return False
        time.sleep(0.2)
    return True


try:
    if store == "sqlite":
        # The schema made by the server, then a season's worth of old entries beside it.
        Server(server_binary, database, free_port(), os.path.join(work, "made.log")).start() \
            .terminate()
        fill(60000)
    server = start("loaded")
    for body in fixture_bodies:
        reply = post(server.port, body)
        check(reply.status == 200, f"a fixture list got status {reply.status}")
    before_load = listed()
    older = os.path.join(work, "older.backup")
    code, output = back_up(older)
    check(code == 0, f"the first backup failed: {output}")

    # --- A backup while the games store their entries, then the server killed amid them.
    load = Load(server.port)
    check(load.wait_for(300), "the load did not get going")
    acknowledged_before = set(load.so_far())
    last = os.path.join(work, "last.backup")
    began = time.monotonic()
    code, output = back_up(last)
    took = time.monotonic() - began
    check(code == 0, f"the backup under load failed: {output}")
    during = len(load.so_far()) - len(acknowledged_before)
    print(f"backup under load: {took:.2f} s, {len(acknowledged_before)} lists acknowledged "
          f"before it, {during} during it", flush=True)
    check(during > 0, "no list was stored while the backup ran: the load did not go on beside it")
    check(load.wait_for(len(acknowledged_before) + during + 200),
          "the load did not go on after the backup")
    server.process.send_signal(signal.SIGKILL)
    server.process.wait()
    load.join()
    print(f"killed with {len(load.so_far())} lists acknowledged", flush=True)

    code, output = restore(last)
    check(code == 0, f"the restore failed: {output}")
    rows = listed()
    check(len(rows) == len(set(rows)), "an entry is in the restored store twice")
    have = set(rows)
    missing = [index for index in acknowledged_before if key(LOAD[index][0]) not in have]
    check(not missing, f"{len(missing)} entries acknowledged before the backup are not in it, "
                       f"e.g. {[LOAD[i][0] for i in missing[:3]]}")
    check(set(before_load) <= have, "entries stored before the load are not in the backup")
    sent = {key(entries[0]) for entries in LOAD} | set(before_load)
    if store == "sqlite":
        # The store is the backup as it was taken: nothing the killed server's log still held
        # is laid over it.
        copy = sqlite3.connect(f"file:{last}?immutable=1", uri=True)
        in_backup = {(n, s, utc(t)) for n, s, t in
                     copy.execute("SELECT name, score, made_at FROM entries")}
        copy.close()
        check(have == in_backup, f"the restored store is not the backup: {len(have - in_backup)} "
                                 f"entries more, {len(in_backup - have)} fewer")
    check(have <= sent, f"the restored store holds entries nobody sent: {list(have - sent)[:3]}")

    # --- Removal: by id, and by name once confirmed.
    server = start("removals")
    check(ASKS_BY_ID[1] in game_table(server.port), "the best entry is not in the game's table")
    by_id = [row for row in stored(server_binary, database) if row["name"] == ASKS_BY_ID[1]]
    code, output = command("remove", str(by_id[0]["id"]))
    check(code == 0 and "removed 1 entry" in output, f"remove: status {code}: {output}")
    check(not shown_until(server.port, ASKS_BY_ID[1], 10),
          "the removed entry is still in the game's table or on the page")
    code, output = command("remove", str(by_id[0]["id"]))
    check(code == 1 and "there is no entry" in output, f"remove again: status {code}: {output}")

    name = ASKS_BY_NAME[0][1]
    rows_before = listed()
    code, output = command("remove-name", name)
    check(code == 0 and "nothing removed" in output and output.count(name + "\n") == 3,
          f"remove-name without --yes does not list the three and stop: {output}")
    check(listed() == rows_before, "remove-name without --yes changed the store")
    code, output = command("remove-name", name, "--yes")
    check(code == 0 and "removed 3 entries" in output, f"remove-name --yes: {code}: {output}")
    names = [row[0] for row in listed()]
    check(name not in names and ASKS_BY_ID[1] not in names, "a removed name is still stored")
    check(STAYS[1] in names, "an entry of another name that begins the same was removed too")
    # The players' games still hold the entries and send them again: they stay removed.
    for body in fixture_bodies[:2]:
        check(post(server.port, body).status == 200, "a removed list sent again was refused")
    names = [row[0] for row in listed()]
    check(name not in names and ASKS_BY_ID[1] not in names,
          "a removed entry sent again by its game was stored again")
    code, output = command("remove-name", "Niemand")
    check(code == 1, f"remove-name of a name nobody has: status {code}")
    record = open(removals if store != "sqlite" else database + ".removals").read()
    check(name not in record and "Entferne" not in record, "the removals file names the player")
    check(server.terminate() == 0, "the server did not stop cleanly")

    # --- An older backup restored, by hand and as the documented step: the removed come back
    # into the file, and the next start removes them again before it serves.
    if store == "sqlite":
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(database + suffix):
                os.remove(database + suffix)
        shutil.copyfile(older, database)
    else:
        code, output = restore(older)
        check(code == 0, f"restoring the older dump failed: {output}")
    names = [row[0] for row in listed()]
    check(name in names and ASKS_BY_ID[1] in names, "the older backup lacks the removed entries")
    server = start("after-restore")
    check("removed again 4 entries" in server.log(),
          f"the start did not say it removed the four again:\n{server.log()}")
    names = [row[0] for row in listed()]
    check(name not in names and ASKS_BY_ID[1] not in names,
          "after the start the removed entries are back")
    check(ASKS_BY_ID[1] not in game_table(server.port), "the game's table shows a removed entry")
    check(server.terminate() == 0, "the server did not stop cleanly")
    if store == "sqlite":
        # The restore command removes them again itself, before any start.
        code, output = command("restore", older)
        check(code == 0 and "removed again 4 entries" in output, f"restore: {code}: {output}")
        names = [row[0] for row in listed()]
        check(name not in names, "after the restore command the removed entries are back")
        code, output = command("backup", database)
        check(code == 1, "a backup onto the database itself was not refused")
finally:
    shutil.rmtree(work, ignore_errors=True)
failures.finish()
print("keep data: passed")
