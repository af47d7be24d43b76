#!/usr/bin/python3
"""The real server on a database that does not answer: no request waits for it. The page, its
font and a list the server knows are answered as usual, a new entry within the 2 s the game
waits, with the table; the page says it may be out of date; and once the database answers
again the waiting entry is stored without the game sending it again.

stuck_database_test.py SERVER ONLINE_PLAYER sqlite       a write lock held by another process
stuck_database_test.py SERVER ONLINE_PLAYER postgresql   (inside pg_cluster.sh run) the database
                                                         stopped with SIGSTOP, then an
                                                         exclusive lock on the table
"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_processes import (Failures, Server, free_port, game_bodies, get, page_names, post,
                              test_database, track)

# The game gives up 2 s after sending.
GAME_WAITS = 2.0

server_binary, player, store = sys.argv[1], sys.argv[2], sys.argv[3]
failures = Failures()
check = failures.check
work = tempfile.mkdtemp(prefix="glitzerpost-stuck-")
database = test_database(store, work)
# The scratch cluster, whose processes the test stops and lets go on.
cluster = os.environ.get("GLITZER_TEST_PG_DIR", "")

made = int(time.time()) - 3600
# Games of three minutes each: scores any player can make in that time.
ANNA = [(500, "Anna", made, 10000, 190000)]
BERT = ANNA + [(700, "Bert", made - 5, 20000, 200000)]
CLARA = ANNA + [(600, "Clara", made - 9, 30000, 210000)]
anna_body, bert_body, clara_body = game_bodies(player, [ANNA, BERT, CLARA])


def timed(what, request):
    start = time.monotonic()
    reply = request()
    took = time.monotonic() - start
    print(f"{what}: {took * 1000:.0f} ms", flush=True)
    check(took < GAME_WAITS, f"{what}: answered after {took:.1f} s")
    return reply


def while_stuck(where, new_body, new_name):
    """What a player sees while the database does not answer."""
    page = timed(f"{where}: the page", lambda: get(port))
    check(page.status == 200, f"{where}: the page answered {page.status}")
    check("Anna" in page_names(page.body.decode("utf-8")), f"{where}: the page lost its rows")
    font = timed(f"{where}: the font", lambda: get(port, "/schrift/Vollkorn-Bold.ttf"))
    check(font.status == 200, f"{where}: the font answered {font.status}")
    known = timed(f"{where}: a known list", lambda: post(port, anna_body))
    check(known.status == 200, f"{where}: a known list answered {known.status}")
    check((500, "Anna") in known.rows(), f"{where}: a known list got the table {known.rows()}")
    new = timed(f"{where}: a new entry", lambda: post(port, new_body))
    check(new.status == 503, f"{where}: a new entry not yet stored answered {new.status}")
    check((500, "Anna") in new.rows(), f"{where}: a new entry got the table {new.rows()}")
    # Once the database has kept the server waiting a few seconds, the page says so.
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline and "nicht aktuell" not in get(port).body.decode("utf-8"):
        time.sleep(0.25)
    check("nicht aktuell" in get(port).body.decode("utf-8"),
          f"{where}: the page does not say it may be out of date")
    # A load balancer hears it too; the process itself still serves.
    check(ready_becomes(503), f"{where}: /readyz still says ready")
    check(get(admin, "/healthz").status == 200, f"{where}: /healthz does not say it serves")


def stored_later(where, name):
    """After the database answers again: the entry that waited is in the table, unsent."""
    deadline = time.monotonic() + 30
    rows = []
    while time.monotonic() < deadline:
        rows = post(port, anna_body).rows()
        if any(row_name == name for _, row_name in rows):
            break
        time.sleep(0.2)
    check(any(row_name == name for _, row_name in rows),
          f"{where}: {name} was not stored once the database answered again: {rows}")
    check(ready_becomes(200), f"{where}: /readyz not ready again once the database answered")


def ready_becomes(status):
    """Whether /readyz answers `status` within 20 s."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if get(admin, "/readyz").status == status:
            return True
        time.sleep(0.2)
    return False


def cluster_processes():
    """The postmaster of the scratch cluster and every process it started."""
    with open(os.path.join(cluster, "data", "postmaster.pid")) as pidfile:
        postmaster = int(pidfile.readline())
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        if parent == postmaster:
            children.append(int(entry))
    return [postmaster] + children


def signal_all(pids, signum):
    for pid in pids:
        try:
            os.kill(pid, signum)
        except ProcessLookupError:
            pass


try:
    port, admin = free_port(), free_port()
    server = Server(server_binary, database, port, os.path.join(work, "server.log"),
                    "--threads", "2", "--admin-listen", f"127.0.0.1:{admin}").start()
    check(get(admin, "/readyz").status == 200, "not ready at the start")
    first = post(port, anna_body)
    check(first.status == 200, f"the first list answered {first.status}")
    # The page follows a write within a second or so.
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and "Anna" not in page_names(get(port).body.decode("utf-8")):
        time.sleep(0.1)

    if store == "sqlite":
        # Another process (an operator's sqlite3, a backup script) holds the write lock.
        holder = sqlite3.connect(database, timeout=30, isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
        while_stuck("write lock held", bert_body, "Bert")
        holder.execute("COMMIT")
        holder.close()
        stored_later("write lock held", "Bert")
    else:
        stopped = cluster_processes()
        signal_all(stopped, signal.SIGSTOP)
        try:
            while_stuck("database stopped", bert_body, "Bert")
        finally:
            signal_all(stopped, signal.SIGCONT)
        stored_later("database stopped", "Bert")

        # An operator's ALTER or VACUUM FULL takes an exclusive lock on the table.
        lock_sql = ("BEGIN; LOCK TABLE entries IN ACCESS EXCLUSIVE MODE; "
                    "SELECT pg_sleep(25); COMMIT;")
        locker = track(subprocess.Popen(["psql", "-X", "-q", database, "-c", lock_sql],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        held_sql = ("SELECT count(*) FROM pg_locks WHERE granted AND mode = 'AccessExclusiveLock'"
                    " AND relation = 'entries'::regclass")

        def lock_held():
            result = subprocess.run(["psql", "-X", "-At", database, "-c", held_sql],
                                    capture_output=True, timeout=30)
            return result.stdout.strip() == b"1"
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not lock_held():
            time.sleep(0.1)
        if check(lock_held(), "psql never took the table lock"):
            while_stuck("table locked", clara_body, "Clara")
        locker.wait(60)
        stored_later("table locked", "Clara")

    check(server.running(), "the server ended")
    status = server.terminate()
    check(status == 0, f"the server stopped with status {status}\n{server.log()}")
finally:
    shutil.rmtree(work, ignore_errors=True)

failures.finish()
print(f"stuck database test on {store} passed")
