#!/usr/bin/python3
"""Two servers on one PostgreSQL database behind nginx, as an operator scales out: clients on
many threads send the game's lists through nginx, each list two or three times, lists sharing
entries; both servers serve; every valid entry is stored exactly once and no tampered one;
the rate limit counts each client, not nginx; and the game's reply through nginx still comes
whole in the one receive the game makes.

scale_out_test.py SERVER ONLINE_PLAYER      (inside pg_cluster.sh run)
"""
import os
import queue
import random
import re
import shutil
import select
import socket
import sys
import tempfile
import threading
import time

from server_processes import (Failures, Reply, Server, connect, end_nginx, free_port, game_bodies,
                              game_online, game_request, get, nginx_binary, nginx_upstream,
                              page_names, post, post_read_once, read_to_end, show_logs, start_nginx,
                              stop_all, stored)

server_binary, player = sys.argv[1], sys.argv[2]
database = os.environ.get("GLITZER_TEST_PG_URL", "")
if not database:
    sys.exit("no GLITZER_TEST_PG_URL: run inside tests/server/pg_cluster.sh run")
nginx_binary()

failures = Failures()
check = failures.check
random.seed(1225)

CLIENT_THREADS = 8
# Per address and minute, on each server. Each client below sends from an address of its own,
# well under it; the flood sends from one address many times more than both servers allow in
# a burst, so it is cut however slowly the machine runs.
RATE_LIMIT = 10
FLOOD_REQUESTS = 6 * RATE_LIMIT

NGINX_HTTP = """\
    server {{
        listen 127.0.0.1:{port};
        location / {{
            proxy_pass http://glitzerpost;
            proxy_set_header Host $host;
            proxy_set_header X-Real-IP $remote_addr;
        }}
    }}
    # The same, before a stand-in that sends its reply in two pieces; and, to show that the
    # stand-in's pieces do reach nginx apart, once with proxy_buffering off.
    server {{
        listen 127.0.0.1:{split_port};
        location / {{
            proxy_pass http://127.0.0.1:{stand_in};
        }}
        location /unbuffered/ {{
            proxy_pass http://127.0.0.1:{stand_in};
            proxy_buffering off;
        }}
    }}
"""

work = tempfile.mkdtemp(prefix="glitzerpost-scale-")
nginx = None
try:
    # --- The entries: distinct scores, names as long as the game allows (the longest reply),
    # some with umlauts, all made in the last hours.
    now = int(time.time())
    scores = random.sample(range(100, 100000), 150)
    words = ["Wichtelm\u00e4nnchen", "Rentierschlitten", "J\u00f6rg vom Nordpol", "B\u00e4rbel Tanne",
             "Elf Zuckerstange"]
    pool = []
    for number, score in enumerate(scores):
        name = f"{random.choice(words):.16} {number:03d}"
        pool.append((score, name, now - 3600 - 37 * number, 1000 + number, 1801000 + number))
    # Lists as games send them, best first, at most ten; together they hold every entry, and
    # most entries are in more than one. Every seventh carries one more entry whose score was
    # raised after the game signed it: that one is never stored, the rest of its list is.
    lists = [[] for _ in range(60)]
    for number, entry in enumerate(pool):
        lists[number % len(lists)].append(entry)
    tampered_names = []
    for number, entries in enumerate(lists):
        room = 9 if number % 7 == 0 else 10
        for entry in random.sample(pool, random.randint(0, room - len(entries))):
            if entry not in entries:
                entries.append(entry)
        entries.sort(key=lambda entry: -entry[0])
        if number % 7 == 0:
            tampered_names.append(f"Grinch {number}")
            entries.append((500, tampered_names[-1], now - 7200, 1, 2))
    bodies = game_bodies(player, lists)
    for number, entries in enumerate(lists):
        if number % 7 == 0:
            last = len(entries) - 1
            signed = f"&score_{last}=500&"
            check(signed in bodies[number], f"no entry {last} with 500 points in {bodies[number]}")
            bodies[number] = bodies[number].replace(signed, f"&score_{last}=999999&")

    # --- Two servers on the one database, nginx in front.
    ports = [free_port(), free_port()]
    while ports[1] == ports[0]:
        ports[1] = free_port()
    servers = [Server(server_binary, database, port, os.path.join(work, f"server{i}.log"),
                      "--threads", "2", "--trusted-proxy", "127.0.0.1",
                      "--rate-limit", str(RATE_LIMIT)).start()
               for i, port in enumerate(ports)]
    front = free_port()
    split_port = free_port()
    stand_in = socket.create_server(("127.0.0.1", 0))
    stand_in.settimeout(60)
    nginx = start_nginx(work, nginx_upstream(ports) + NGINX_HTTP.format(port=front,
                                                 split_port=split_port,
                                                 stand_in=stand_in.getsockname()[1]),
                        [front], failures)

    # --- The clients: every list two or three times, each request from an address of its own
    # (the whole of 127.0.0.0/8 is this machine), spread over the threads.
    jobs = [(number, f"127.0.{2 + index // 250}.{1 + index % 250}")
            for index, number in enumerate(
                [n for n in range(len(bodies)) for _ in range(random.choice([2, 3]))])]
    random.shuffle(jobs)
    work_queue = queue.Queue()
    for job in jobs:
        work_queue.put(job)
    results = []
    lock = threading.Lock()

    def client():
        while True:
            try:
                number, source = work_queue.get_nowait()
            except queue.Empty:
                return
            try:
                reply = post(front, bodies[number], source)
                outcome = (reply.status, reply.rows())
            except OSError as error:
                outcome = (str(error), None)
            with lock:
                results.append((number, source) + outcome)

    flood = []

    def flooder():
        for _ in range(FLOOD_REQUESTS):
            try:
                flood.append(post(front, bodies[0], "127.0.9.9").status)
            except OSError as error:
                flood.append(str(error))

    threads = [threading.Thread(target=client) for _ in range(CLIENT_THREADS)]
    threads.append(threading.Thread(target=flooder))
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    check(len(results) == len(jobs), f"{len(results)} answers to {len(jobs)} requests")
    bad = [result for result in results if result[2] != 200]
    check(not bad, f"{len(bad)} of {len(results)} clients were not served: {bad[:5]}")
    # Each reply is the best ten at most, best first, of valid entries, and holds what its own
    # list put there: the server that answers has stored the list first.
    valid = {(score, name) for score, name, *_ in pool}
    wrong = []
    for number, source, status, rows in results:
        own = {(score, name) for score, name, *_ in lists[number]} & valid
        if rows and len(rows) == 10:
            own = {entry for entry in own if entry[0] >= rows[-1][0]}
        if (not rows or len(rows) > 10 or rows != sorted(rows, reverse=True) or
                not set(rows) <= valid or not own <= set(rows)):
            wrong.append((number, source, status, rows))
    check(not wrong, f"{len(wrong)} replies with another table: {wrong[:2]}")
    # The flood is cut at its address, and even then gets the table.
    check(flood.count(429) > 0, f"the flood from one address was never limited: {flood}")
    check(flood.count(200) > 0, f"the flood's first requests were refused too: {flood}")
    check(all(status in (200, 429) for status in flood), f"the flood got {set(flood)}")

    # --- Both servers served, and what they stored adds up to the entries, each once.
    served, stored_counts = [], []
    for server in servers:
        log = server.log()
        lines = [line for line in log.splitlines() if " POST /xmq/highscore.php " in line]
        served.append(len(lines))
        stored_counts.append(sum(int(m) for m in re.findall(r" stored (\d+) ", log)))
        # Behind the trusted proxy the log names the client nginx names, not nginx.
        check(any(not line.startswith("127.0.0.1 ") for line in lines),
              "the log names nginx, not the clients it names")
    total = len(jobs) + FLOOD_REQUESTS
    check(sum(served) == total, f"the servers logged {served} game requests, not {total}")
    check(min(served) >= total // 4, f"round robin sent {served} requests to the two servers")
    check(sum(stored_counts) == len(valid),
          f"the servers say they stored {stored_counts}, not {len(valid)} in all")
    rows = stored(server_binary, database)
    kept = [(row["score"], row["name"]) for row in rows]
    doubled = {entry for entry in kept if kept.count(entry) > 1}
    check(not doubled, f"stored more than once: {sorted(doubled)[:5]}")
    check(set(kept) == valid,
          f"stored entries differ: missing {sorted(valid - set(kept))[:5]}, "
          f"unexpected {sorted(set(kept) - valid)[:5]}")
    check(not set(tampered_names) & {name for _, name in kept}, "a tampered entry was stored")

    # --- The game's table through nginx: whole in the first receive, every time.
    best = sorted(valid, reverse=True)[:10]
    # Each server keeps the table it last read for up to a second; a write by the other
    # server shows after that.
    time.sleep(1.2)
    for attempt in range(20):
        first, whole = post_read_once(front, "game=xmq", f"127.0.8.{1 + attempt}")
        check(whole.status == 200 and whole.rows() == best,
              f"reply {attempt} through nginx: status {whole.status}, rows {whole.rows()}")
        # nginx's head is longer than the server's own; the whole must still fit the one
        # segment the server keeps its reply to.
        check(len(whole.raw) <= 1400, f"reply {attempt} through nginx has {len(whole.raw)} bytes")
        check(first.raw == whole.raw,
              f"reply {attempt} through nginx came in parts: the first receive had "
              f"{len(first.raw)} of its {len(whole.raw)} bytes")
    check(game_online(player, front, now, []) == best,
          "the game's own exchange through nginx shows another table")
    page = get(front)
    check(page.status == 200, f"the page through nginx: status {page.status}")
    names = page_names(page.body.decode("utf-8"))
    check(all(name in names for _, name in best), "the page through nginx lacks the best ten")

    # --- A reply that reaches nginx in two pieces still leaves it in one, with nginx's
    # buffering on as the servers' location has it.
    split_body = "Glitzerpost Highscore:\n500\tRudolph\n400\tDancer\n"
    split_head = ("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
                  f"Connection: close\r\nContent-Length: {len(split_body)}\r\n\r\n")

    def split_server(replies):
        for _ in range(replies):
            connection, _ = stand_in.accept()
            with connection:
                connection.settimeout(30)
                request = b""
                while b"\r\n\r\n" not in request:
                    request += connection.recv(4096)
                connection.sendall(split_head.encode("latin-1"))
                # Long enough for nginx to take the head on its own, on any machine.
                time.sleep(0.5)
                connection.sendall(split_body.encode("latin-1"))

    for path, buffered in [("/unbuffered" + "/xmq/highscore.php", False), ("/xmq/highscore.php", True)]:
        thread = threading.Thread(target=split_server, args=(1,))
        thread.start()
        with connect(split_port) as connection:
            connection.sendall(game_request("game=xmq").replace(
                b"POST /xmq/highscore.php", b"POST " + path.encode("ascii")))
            readable, _, _ = select.select([connection], [], [], 30)
            first = Reply(connection.recv(65536) if readable else b"")
            whole = Reply(first.raw + read_to_end(connection))
        thread.join()
        check(whole.rows() == [(500, "Rudolph"), (400, "Dancer")],
              f"the stand-in's table through nginx at {path}: {whole.rows()}")
        if buffered:
            check(first.raw == whole.raw,
                  f"a reply that reached nginx in two pieces left it in two: the first receive "
                  f"had {len(first.raw)} of its {len(whole.raw)} bytes")
        elif first.raw == whole.raw:
            # Without buffering nginx passes each piece on: if it did not, the pieces reached
            # it together and the buffered case shows nothing; no failure, but said.
            print("note: the stand-in's pieces reached nginx together; the check of a reply in "
                  "two pieces shows nothing this time", file=sys.stderr)

    # --- The stops: nginx gracefully, the servers with SIGTERM and status 0.
    stop_all(nginx, servers, failures)
finally:
    if "stand_in" in globals():
        stand_in.close()
    end_nginx(nginx)
    if failures.messages:
        show_logs(work, ["error.log", "server0.log", "server1.log"])
    shutil.rmtree(work, ignore_errors=True)

failures.finish()
print(f"scale-out test passed: {served} requests on the two servers, {len(valid)} entries")
