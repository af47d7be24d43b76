#!/usr/bin/python3
"""The metrics as a real Prometheus sees them: the server with an admin address on loopback,
its /metrics passing `promtool check metrics` (the format and the naming rules) after real
exchanges, and Debian's prometheus, started here on a free loopback port with its own data
folder and a scrape every second, answering a query of its HTTP API with the entries the
server stored. Neither the metrics nor the health paths are on the public port.

prometheus_test.py SERVER ONLINE_PLAYER
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_processes import Failures, Server, free_port, game_bodies, get, post, track

server_binary, player = sys.argv[1], sys.argv[2]
failures = Failures()
check = failures.check
for tool in ("prometheus", "promtool"):
    if not shutil.which(tool):
        print(f"no {tool} (Debian's prometheus package): skipped")
        sys.exit(77)
work = tempfile.mkdtemp(prefix="glitzerpost-prometheus-")

made = int(time.time()) - 3600
ANNA = [(500, "Anna", made, 10000, 190000)]
BERT = ANNA + [(700, "Bert", made - 5, 20000, 200000), (650, "Clara", made - 9, 30000, 210000)]


def query(port, expression):
    """The instant query's vector as {metric's labels as a tuple: value}."""
    url = f"http://127.0.0.1:{port}/api/v1/query?" + urllib.parse.urlencode(
        {"query": expression})
    with urllib.request.urlopen(url, timeout=10) as answer:
        reply = json.load(answer)
    if reply.get("status") != "success":
        return {}
    return {tuple(sorted(item["metric"].items())): float(item["value"][1])
            for item in reply["data"]["result"]}


try:
    port, admin = free_port(), free_port()
    server = Server(server_binary, os.path.join(work, "scores.sqlite"), port,
                    os.path.join(work, "server.log"), "--threads", "2",
                    "--admin-listen", f"127.0.0.1:{admin}").start()
    check(f"metrics and health on 127.0.0.1:{admin}" in server.log(),
          f"the start line does not name the admin address: {server.log()}")
    for path in ("/metrics", "/healthz", "/readyz"):
        check(get(port, path).status == 404, f"{path} is served on the public port")
        check(get(admin, path).status == 200, f"{path} is not served on the admin address")

    anna_body, bert_body = game_bodies(player, [ANNA, BERT])
    check(post(port, anna_body).status == 200, "the first list was not stored")
    check(post(port, bert_body).status == 200, "the second list was not stored")
    check(get(port, "/").status == 200, "the page did not answer")

    scraped = get(admin, "/metrics")
    text = scraped.body.decode("utf-8")
    check("text/plain; version=0.0.4" in scraped.head, f"the metrics' type: {scraped.head}")
    checked = subprocess.run(["promtool", "check", "metrics"], input=scraped.body,
                             capture_output=True, timeout=60)
    check(checked.returncode == 0 and not checked.stdout.strip() and not checked.stderr.strip(),
          "promtool check metrics: " + (checked.stdout + checked.stderr).decode("utf-8"))
    check("glitzerpost_entries_stored_total 3\n" in text, f"three entries stored: {text}")

    prometheus_port = free_port()
    config = os.path.join(work, "prometheus.yml")
    with open(config, "w") as out:
        out.write("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                  "scrape_configs:\n  - job_name: glitzerpost\n    static_configs:\n"
                  f"      - targets: ['127.0.0.1:{admin}']\n")
    with open(os.path.join(work, "prometheus.log"), "wb") as log:
        prometheus = track(subprocess.Popen(
            ["prometheus", f"--config.file={config}",
             f"--storage.tsdb.path={os.path.join(work, 'data')}",
             f"--web.listen-address=127.0.0.1:{prometheus_port}"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log))

    # Prometheus starts, scrapes within a second or two and answers from what it stored.
    found = {}
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and prometheus.poll() is None:
        try:
            found = query(prometheus_port, 'glitzerpost_entries_stored_total{job="glitzerpost"}')
        except OSError:
            found = {}
        if found:
            break
        time.sleep(0.5)
    check(list(found.values()) == [3.0],
          f"Prometheus's query gave {found} for the stored entries, not 3")
    up = query(prometheus_port, 'up{job="glitzerpost"}') if found else {}
    check(list(up.values()) == [1.0], f"the target is not up: {up}")
    rates = query(prometheus_port, "glitzerpost_requests_total") if found else {}
    check(any(dict(labels).get("route") == "game" and dict(labels).get("status") == "200" and
              value == 2.0 for labels, value in rates.items()),
          f"the game's two exchanges are not among the requests: {rates}")
    if prometheus.poll() is not None:
        with open(os.path.join(work, "prometheus.log"), encoding="utf-8") as log:
            check(False, "Prometheus ended: " + log.read()[-2000:])
    prometheus.terminate()
    prometheus.wait(timeout=60)
    check(server.terminate() == 0, "the server did not stop with 0")
finally:
    if failures.messages:
        for name in ("server.log", "prometheus.log"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as log:
                    print(f"--- {name}\n" + log.read()[-3000:], file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
failures.finish()
print("Prometheus scraped the server and answered its query")
