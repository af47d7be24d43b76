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
import signal
import subprocess
import sys
import tempfile
import time

from server_processes import (Failures, Server, connect, free_port, game_bodies, post, track,
                              wait_until)

server_binary, player = sys.argv[1], sys.argv[2]
nginx_binary = shutil.which("nginx") or "/usr/sbin/nginx"
if not os.access(nginx_binary, os.X_OK):
    sys.exit("nginx is not installed (the package nginx-light)")

failures = Failures()
check = failures.check

# Lists per address and minute: nginx's limit and each server's own.
RATE_LIMIT = 10
FLOOD_REQUESTS = 4 * RATE_LIMIT

# The game's location as docs/SERVER.md gives it, with the limit: a burst of RATE_LIMIT (the
# first request and RATE_LIMIT - 1 more), then RATE_LIMIT a minute. A refused request is
# passed on as an empty list, which stores nothing and is answered with the table, and keeps
# nginx's 429.
NGINX_CONF = """\
daemon off;
pid {dir}/nginx.pid;
error_log {dir}/error.log info;
worker_processes 2;
events {{ worker_connections 256; }}
http {{
    access_log {dir}/access.log;
    client_body_temp_path {dir}/temp/body;
    proxy_temp_path {dir}/temp/proxy;
    fastcgi_temp_path {dir}/temp/fastcgi;
    uwsgi_temp_path {dir}/temp/uwsgi;
    scgi_temp_path {dir}/temp/scgi;
    upstream glitzerpost {{
        server 127.0.0.1:{first};
        server 127.0.0.1:{second};
    }}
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
}}
"""

work = tempfile.mkdtemp(prefix="glitzerpost-proxy-limit-")
# nginx's workers run as another user when started by root: they must reach their files.
os.chmod(work, 0o755)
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
    os.mkdir(os.path.join(work, "temp"))
    with open(os.path.join(work, "nginx.conf"), "w") as conf:
        conf.write(NGINX_CONF.format(dir=work, first=ports[0], second=ports[1], limited=limited,
                                     unlimited=unlimited, rate=RATE_LIMIT,
                                     burst=RATE_LIMIT - 1))
    with open(os.path.join(work, "nginx.out"), "wb") as out:
        nginx = track(subprocess.Popen(
            [nginx_binary, "-p", work, "-c", os.path.join(work, "nginx.conf"),
             "-e", os.path.join(work, "error.log")],
            stdin=subprocess.DEVNULL, stdout=out, stderr=out))

    def nginx_listens():
        try:
            connect(limited).close()
            connect(unlimited).close()
            return True
        except OSError:
            return nginx.poll() is not None

    if not wait_until(nginx_listens, "nginx to listen") or nginx.poll() is not None:
        with open(os.path.join(work, "error.log"), errors="replace") as log:
            failures.fatal(f"nginx did not start:\n{log.read()}")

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

    nginx.send_signal(signal.SIGQUIT)
    check(nginx.wait(timeout=120) == 0, "nginx did not end cleanly")
    for server in servers:
        status = server.terminate()
        check(status == 0, f"a server stopped with status {status}")
finally:
    if nginx is not None and nginx.poll() is None:
        nginx.terminate()
        try:
            nginx.wait(timeout=60)
        except subprocess.TimeoutExpired:
            nginx.kill()
            nginx.wait()
    if failures.messages:
        for name in ["error.log", "server0.log", "server1.log"]:
            path = os.path.join(work, name)
            if os.path.exists(path):
                with open(path, errors="replace") as log:
                    print(f"--- {name} (last lines):\n" + "".join(log.readlines()[-15:]),
                          file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)

failures.finish()
print(f"proxy rate limit test passed: {accepted} of {FLOOD_REQUESTS} taken through the limit,"
      f" {through} without it")
