#!/usr/bin/python3
"""The rate limit behind two servers, kept by nginx in front of them: a client sending more
lists than the limit through nginx has as many stored as the limit allows once, not once per
server; its refused requests still get the table, from a server, with status 429. The same
flood through nginx without the limit shows what the servers' own limits give behind two of
them: twice as many.

proxy_rate_limit_test.py SERVER ONLINE_PLAYER
"""
import os
import shutil
import sys
import tempfile
import time

from server_processes import (Failures, Server, end_nginx, free_port, game_bodies, nginx_binary,
                              nginx_upstream, post, show_logs, start_nginx, stop_all)

server_binary, player = sys.argv[1], sys.argv[2]
nginx_binary()

failures = Failures()
check = failures.check

# Lists per address and minute: nginx's limit and each server's own.
RATE_LIMIT = 10
FLOOD_REQUESTS = 4 * RATE_LIMIT

# The game's location as docs/SERVER.md gives it, with the limit: a burst of RATE_LIMIT (the
# first request and RATE_LIMIT - 1 more), then RATE_LIMIT a minute. A refused request is
# passed on as an empty list, which stores nothing and is answered with the table, and keeps
# nginx's 429.
NGINX_HTTP = """\
    limit_req_zone $binary_remote_addr zone=glitzerpost_lists:10m rate={rate}r/m;
    server {{
        listen 127.0.0.1:{limited};
        proxy_set_header Host $host;
        proxy_set_header X-Real-IP $remote_addr;
        location = /xmq/highscore.php {{
            limit_req zone=glitzerpost_lists burst={burst} nodelay;
            limit_req_status 429;
            error_page 429 @glitzerpost_table;
            proxy_pass http://glitzerpost;
            client_max_body_size 16k;
        }}
        location @glitzerpost_table {{
            proxy_pass http://glitzerpost;
            proxy_method POST;
            proxy_set_body "game=xmq";
        }}
    }}
    server {{
        listen 127.0.0.1:{unlimited};
        proxy_set_header Host $host;
        proxy_set_header X-Real-IP $remote_addr;
        location = /xmq/highscore.php {{
            proxy_pass http://glitzerpost;
            client_max_body_size 16k;
        }}
    }}
"""

work = tempfile.mkdtemp(prefix="glitzerpost-proxy-limit-")
nginx = None
servers = []
try:
    now = int(time.time())
    # One list of one entry per request, each new: every request the limit lets through
    # stores one entry, so the store counts them too.
    lists = [[(1000 + number, f"Flut {number:02d}", now - 3600, 1000 + number, 1801000 + number)]
             for number in range(2 * FLOOD_REQUESTS)]
    bodies = game_bodies(player, lists)
    table_entry = [(99, "Tafel", now - 7200, 7, 1800007)]
    table_body = game_bodies(player, [table_entry])[0]

    ports = [free_port(), free_port()]
    while ports[1] == ports[0]:
        ports[1] = free_port()
    servers = [Server(server_binary, os.path.join(work, f"scores{i}.sqlite"), port,
                      os.path.join(work, f"server{i}.log"), "--threads", "2",
                      "--trusted-proxy", "127.0.0.1", "--rate-limit", str(RATE_LIMIT)).start()
               for i, port in enumerate(ports)]
    limited, unlimited = free_port(), free_port()
    http = nginx_upstream(ports) + NGINX_HTTP.format(limited=limited,
                             unlimited=unlimited, rate=RATE_LIMIT, burst=RATE_LIMIT - 1)
    nginx = start_nginx(work, http, [limited, unlimited], failures)

    # Both servers' tables hold one entry, stored from an address of its own.
    for port in ports:
        check(post(port, table_body, None).status == 200, "the table's entry was not stored")

    def flood(port, source, first):
        began = time.monotonic()
        replies = [post(port, bodies[first + number], source) for number in range(FLOOD_REQUESTS)]
        return replies, time.monotonic() - began

    limited_replies, took = flood(limited, "127.0.9.9", 0)
    statuses = [reply.status for reply in limited_replies]
    accepted = statuses.count(200)
    # The burst, and one more for every 60 / RATE_LIMIT seconds the flood took.
    allowed = RATE_LIMIT + int(took * RATE_LIMIT / 60) + 1
    check(RATE_LIMIT <= accepted <= allowed,
          f"through the limit {accepted} of {FLOOD_REQUESTS} lists were taken in {took:.1f} s,"
          f" not {RATE_LIMIT} to {allowed}: {statuses}")
    check(set(statuses) <= {200, 429}, f"the limited flood got {set(statuses)}")
    refused = [reply for reply in limited_replies if reply.status == 429]
    check(refused and all((99, "Tafel") in reply.rows() for reply in refused),
          f"a refused list did not get the table: {[reply.rows() for reply in refused][:3]}")

    unlimited_replies, took = flood(unlimited, "127.0.9.10", FLOOD_REQUESTS)
    through = [reply.status for reply in unlimited_replies].count(200)
    # Each server allows its own burst: behind two, twice the limit.
    check(through >= 2 * RATE_LIMIT,
          f"without nginx's limit {through} lists were taken, not twice {RATE_LIMIT}")

    # What the servers stored agrees: the limited flood's accepted lists and no more.
    stored_lists = sum(1 for server in servers for line in server.log().splitlines()
                       if line.startswith("127.0.9.9 POST") and " stored 1 " in line)
    check(stored_lists == accepted,
          f"the servers stored {stored_lists} of the limited flood's lists, not {accepted}")

    stop_all(nginx, servers, failures)
finally:
    end_nginx(nginx)
    if failures.messages:
        show_logs(work, ["error.log", "server0.log", "server1.log"])
    shutil.rmtree(work, ignore_errors=True)

failures.finish()
print(f"proxy rate limit test passed: {accepted} of {FLOOD_REQUESTS} taken through the limit,"
      f" {through} without it")
