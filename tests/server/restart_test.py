#!/usr/bin/python3
"""The real server stopped and started again on the same database: what the games sent is still
there, a request in flight when SIGTERM came is answered and stored, the stop ends with status
0; and the operator's hide and unhide take an entry out of the game's table and the page, and
put it back, across a restart too.

restart_test.py SERVER ONLINE_PLAYER sqlite
restart_test.py SERVER ONLINE_PLAYER postgresql      (inside pg_cluster.sh run)
"""
import os
import shutil
import signal
import sys
import tempfile
import time

from server_processes import (Failures, Server, connect, free_port, game_bodies, game_online,
                              game_request, get, operator, page_names, post, read_to_end, Reply,
                              stored, test_database, wait_until)

server_binary, player, store = sys.argv[1], sys.argv[2], sys.argv[3]
failures = Failures()
check = failures.check

work = tempfile.mkdtemp(prefix="glitzerpost-restart-")
database = test_database(store, work)

made = int(time.time()) - 3600
# Two players whose lists share an entry (a game sends its whole list each time), with the
# names the game keeps: umlauts are one byte each on the wire.
FIRST = [(900, "B\u00e4rbel", made, 1100, 1600), (700, "Wichtel", made - 5, 2100, 2600),
         (300, "Kn\u00e4ckebrot", made - 9, 3100, 3600)]
SECOND = [(800, "Engel \u00c4nne", made - 1, 4100, 4600), FIRST[1],
          (200, "Schneemann", made - 2, 5100, 5600)]
LATE = [(950, "Sp\u00e4tzug", made - 3, 6100, 6600)]
first_body, second_body, late_body = game_bodies(player, [FIRST, SECOND, LATE])
everything = sorted({(s, n) for s, n, *_ in FIRST + SECOND + LATE}, reverse=True)


def server_log(name):
    return os.path.join(work, name + ".log")


def table(port):
    """The game's table for an empty local list."""
    reply = post(port, "game=xmq")
    check(reply.status == 200, f"status {reply.status} for an empty list")
    return reply.rows()


def table_after_operator(port, expected):
    """The game's table once an operator's change has reached it: the server keeps the table
    for a second between requests, so a change made by another process shows within about
    that. Waits up to three seconds for `expected` and returns the last table seen."""
    deadline = time.monotonic() + 3
    seen = table(port)
    while seen != expected and time.monotonic() < deadline:
        time.sleep(0.1)
        seen = table(port)
    return seen


def shown_on_page(port):
    reply = get(port)
    check(reply.status == 200, f"the page answered {reply.status}")
    return set(page_names(reply.body.decode("utf-8")))


def page_after_operator(port, name, shown):
    """Whether `name` is on the page as `shown` says once an operator's change has reached it:
    the server reads the page's tables every few seconds. Waits up to ten seconds."""
    deadline = time.monotonic() + 10
    while (name in shown_on_page(port)) != shown and time.monotonic() < deadline:
        time.sleep(0.2)
    return (name in shown_on_page(port)) == shown


def once_each(where):
    rows = stored(server_binary, database)
    names = [row["name"] for row in rows]
    for _, name in everything:
        check(names.count(name) == 1, f"{where}: {name!r} stored {names.count(name)} times")
    check(len(rows) == len(everything), f"{where}: {len(rows)} entries stored, not {len(everything)}")
    return {row["name"]: row for row in rows}


try:
    # --- The first run: two players' lists, then a request in flight at the stop.
    port = free_port()
    # A generous request deadline: the test holds a request open across the SIGTERM.
    first = Server(server_binary, database, port, server_log("first"), "--threads", "2",
                   "--request-timeout", "120").start()
    reply = post(port, first_body)
    check(reply.status == 200, f"first list: status {reply.status}")
    check(reply.rows() == [(s, n) for s, n, *_ in FIRST], f"first list: table {reply.rows()}")
    reply = post(port, second_body)
    check(reply.status == 200, f"second list: status {reply.status}")
    expected = sorted({(s, n) for s, n, *_ in FIRST + SECOND}, reverse=True)
    check(reply.rows() == expected, f"second list: table {reply.rows()}")

    request = game_request(late_body)
    in_flight = connect(port)
    in_flight.sendall(request[:len(request) // 2])
    # Connections are accepted in the order they came: once a request opened after this one
    # is answered, this one is the server's, not waiting in the system's queue.
    check(table(port) == expected, "the table while a request is half sent")
    status = None
    first.process.send_signal(signal.SIGTERM)
    if wait_until(lambda: "stopping (signal 15)" in first.log(), "the server to take SIGTERM"):
        # No one new is let in while the last request is still being read...
        def refused():
            try:
                connect(port).close()
                return False
            except (ConnectionRefusedError, ConnectionResetError):
                # A connection that was still in the closed listening queue is reset.
                return True
        check(wait_until(refused, "new connections to be refused"),
              "the stopping server still takes new connections")
        check(first.running(), "the server ended with a request half read")
        # ... and that request is answered whole, with its entry stored.
        in_flight.sendall(request[len(request) // 2:])
        late = Reply(read_to_end(in_flight))
        in_flight.close()
        check(late.status == 200, f"the request in flight got status {late.status}")
        check(late.rows() == everything, f"the request in flight got the table {late.rows()}")
        status = first.terminate()
        log = first.log()
        check(log.find("stopping (signal 15)") <
              log.find(" POST /xmq/highscore.php entries 1 stored 1 refused 0 status 200"),
              f"the server's log does not show the late entry stored after the stop began:\n{log}")
    check(status == 0, f"the server stopped with status {status}\n{first.log()}")

    # --- The second run on the same database: everything is still there, each once.
    port = free_port()
    second = Server(server_binary, database, port, server_log("second"), "--threads", "2").start()
    check(table(port) == everything, f"after the restart: table {table(port)}")
    check(game_online(player, port, made, []) == everything,
          "after the restart the game's own exchange shows another table")
    rows = once_each("after the restart")
    page = shown_on_page(port)
    for _, name in everything:
        check(name in page, f"after the restart the page does not show {name!r}")

    # --- Moderation: hidden, the entry leaves the game's table and the page, stored still.
    hidden_name = "Engel \u00c4nne"
    code, output = operator(server_binary, database, "hide", str(rows[hidden_name]["id"]))
    check(code == 0, f"hide: status {code}: {output}")
    without = [row for row in everything if row[1] != hidden_name]
    seen = table_after_operator(port, without)
    check(seen == without, f"after hide: table {seen}")
    check(page_after_operator(port, hidden_name, False), "after hide the page still shows the entry")
    check(once_each("after hide")[hidden_name]["hidden"], "list does not say the entry is hidden")
    # A game that still holds the hidden entry sends it again: it stays hidden, and once.
    reply = post(port, second_body)
    check(reply.rows() == without, f"the hidden entry sent again: table {reply.rows()}")
    once_each("the hidden entry sent again")
    # Unknown entries are refused with a reason and a status that says so.
    code, output = operator(server_binary, database, "hide", "999999")
    check(code != 0 and "999999" in output, f"hide of no entry: status {code}: {output}")

    # Still hidden after a restart.
    status = second.terminate()
    check(status == 0, f"the second server stopped with status {status}")
    port = free_port()
    third = Server(server_binary, database, port, server_log("third"), "--threads", "2").start()
    check(table(port) == without, f"hidden, after a restart: table {table(port)}")

    code, output = operator(server_binary, database, "unhide", str(rows[hidden_name]["id"]))
    check(code == 0, f"unhide: status {code}: {output}")
    seen = table_after_operator(port, everything)
    check(seen == everything, f"after unhide: table {seen}")
    check(game_online(player, port, made, []) == everything,
          "after unhide the game's own exchange shows another table")
    check(page_after_operator(port, hidden_name, True),
          "after unhide the page does not show the entry")
    check(not once_each("after unhide")[hidden_name]["hidden"], "list still says hidden")
    status = third.terminate()
    check(status == 0, f"the third server stopped with status {status}")
finally:
    shutil.rmtree(work, ignore_errors=True)

failures.finish()
print(f"restart test on {store} passed")
