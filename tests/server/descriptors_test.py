#!/usr/bin/python3
"""The real server with few file descriptors: it lowers --max-connections to what the limit
allows and says so in one line; and when it runs out all the same (here: descriptors it was
handed at start eat the limit), it says so once, does not spin retrying accept, and serves
again once connections close.

descriptors_test.py SERVER
"""
import os
import resource
import socket
import subprocess
import sys
import tempfile
import time

server_binary = sys.argv[1]
work = tempfile.mkdtemp(prefix="glitzerpost-descriptors-")
log_path = os.path.join(work, "log")
LIMIT = 64
failed = []


def check(ok, why):
    if not ok:
        failed.append(why)
        print("FAIL: " + why, file=sys.stderr)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def log_text():
    with open(log_path, errors="replace") as log:
        return log.read()


def wait_for(condition, seconds=20):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def exchange(port):
    body = "game=xmq"
    request = ("POST /xmq/highscore.php HTTP/1.1\r\nhost: x\r\ncontent-length: %d\r\n\r\n%s"
               % (len(body), body)).encode()
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(request)
        reply = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                return reply
            reply += chunk


def limited():
    resource.setrlimit(resource.RLIMIT_NOFILE, (LIMIT, LIMIT))


# Descriptors the server inherits and never closes: most of its limit is gone before it starts.
eaten = [os.open("/dev/null", os.O_RDONLY) for _ in range(34)]
with open(log_path, "w") as log:
    server = subprocess.Popen(
        [server_binary, "--listen", "127.0.0.1:0", "--database", os.path.join(work, "s.sqlite"),
         "--threads", "2", "--max-connections", "512", "--header-timeout", "60",
         "--request-timeout", "60"],
        stderr=log, preexec_fn=limited, pass_fds=eaten)
for fd in eaten:
    os.close(fd)
clients = []
try:
    check(wait_for(lambda: "listening on" in log_text()), "the server did not start: " + log_text())
    text = log_text()
    port = int(text.split("listening on 127.0.0.1:")[1].split()[0])
    check("--max-connections 512 lowered to" in text, "no word on lowering --max-connections")
    check(b" 200 OK" in exchange(port).split(b"\r\n")[0], "no exchange before the hogs")

    # Idle clients, more than the descriptors left.
    for _ in range(100):
        clients.append(socket.create_connection(("127.0.0.1", port), timeout=10))
    check(wait_for(lambda: "out of file descriptors" in log_text()),
          "running out of file descriptors was not logged: " + log_text()[-500:])
    before = cpu_seconds(server.pid)
    time.sleep(3)
    spent = cpu_seconds(server.pid) - before
    print(f"out of descriptors: {spent:.2f} s of CPU in 3 s")
    # Spinning on accept takes a core per thread; waiting between tries takes next to nothing.
    check(spent < 0.5, f"the server spent {spent:.2f} s of CPU in 3 s while out of descriptors")
    # Once when it begins: a connection that closes meanwhile lets one accept through and
    # ends the episode, so a second or third is fair; a line per try (ten a second) is not.
    said = log_text().count("out of file descriptors")
    check(1 <= said <= 5, f"running out was logged {said} times, not once an episode")

    for client in clients:
        client.close()
    clients = []
    reply = exchange(port)
    check(b" 200 OK" in reply.split(b"\r\n")[0], "no exchange after the hogs left: %r" % reply)
    check(wait_for(lambda: "free again" in log_text()), "no word that accepting goes on")
finally:
    for client in clients:
        client.close()
    server.terminate()
    try:
        status = server.wait(timeout=20)
    except subprocess.TimeoutExpired:
        server.kill()
        status = server.wait()
        check(False, "SIGTERM did not stop the server")
    check(status == 0, f"the server ended with status {status}")

if failed:
    print("\n".join(l for l in log_text().splitlines() if "dropped" not in l)[-3000:], file=sys.stderr)
    sys.exit(1)
print("descriptors test passed")
