"""The real glitzerpost-server as separate processes, for the tests that start, stop and restart
it: a process per server with its log in a file, requests sent byte for byte as the game
sends them, the operator's commands, and the names the table page shows.

Every process started here is ended by its pid when the test ends, however it ends.
"""
import atexit
import html.parser
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import time

GAME_PATH = "/xmq/highscore.php"
BANNER = "Glitzerpost Highscore:"

_started = []


def _end_started():
    for process in _started:
        if process.poll() is None:
            process.kill()
            process.wait()


atexit.register(_end_started)


def _leave(signum, _frame):
    # Ended from outside (CTest's time-out, Ctrl-C): the exit handlers still run.
    sys.exit(128 + signum)


signal.signal(signal.SIGTERM, _leave)
signal.signal(signal.SIGHUP, _leave)


def track(process):
    """Ends the process (by its pid) when the test ends, should it still run then."""
    _started.append(process)
    return process


class Failures:
    """Checks that go on after a failure, each failure told once at the end."""

    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAIL: " + message, file=sys.stderr, flush=True)
        return condition

    def fatal(self, message):
        self.check(False, message)
        self.finish()

    def finish(self):
        if self.messages:
            sys.exit(f"{len(self.messages)} check(s) failed")


def test_database(store, work):
    """The --database of a test on `store`: a new SQLite file in `work`, or the scratch
    PostgreSQL database of pg_cluster.sh run."""
    if store == "sqlite":
        return os.path.join(work, "scores.sqlite")
    if store == "postgresql":
        database = os.environ.get("GLITZER_TEST_PG_URL", "")
        if not database:
            sys.exit("no GLITZER_TEST_PG_URL: run inside tests/server/pg_cluster.sh run")
        return database
    sys.exit(f"unknown store {store!r}")


def free_port():
    """A port nobody listens on now (the system's choice for a socket bound and let go)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(condition, what, attempts=600, pause=0.05):
    """Polls a condition a bounded number of times; False when it never held."""
    for _ in range(attempts):
        if condition():
            return True
        time.sleep(pause)
    print(f"gave up waiting for {what}", file=sys.stderr, flush=True)
    return False


class Server:
    """One glitzerpost-server process on 127.0.0.1:port, logging to a file of its own."""

    def __init__(self, binary, database, port, log_path, *extra):
        self.binary = binary
        self.database = database
        self.port = port
        self.log_path = log_path
        self.extra = list(extra)
        self.process = None

    def start(self):
        with open(self.log_path, "ab") as log:
            self.process = track(subprocess.Popen(
                [self.binary, "--listen", f"127.0.0.1:{self.port}", "--database", self.database,
                 "--show-unreplayed", *self.extra],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        # It says so once it listens; a server that ended instead says why in its log.
        listening = wait_until(
            lambda: self.process.poll() is not None or
            f"listening on 127.0.0.1:{self.port}" in self.log(),
            "the server to listen")
        if not listening or self.process.poll() is not None:
            raise RuntimeError(f"the server did not start:\n{self.log()}")
        return self

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def terminate(self):
        """SIGTERM, as an operator or a service manager stops it; the exit status."""
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=120)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return "still running two minutes after SIGTERM"

    def running(self):
        return self.process is not None and self.process.poll() is None


def game_request(body, host_header="localhost"):
    """The request the game sends for a body, byte for byte: a line each, CR LF after each,
    the body followed by two empty lines."""
    lines = ["POST " + GAME_PATH + " HTTP/1.1", "host: " + host_header,
             "user-agent: Glitzerpost", "accept: */*", "connection: close",
             "content-type: application/x-www-form-urlencoded",
             f"content-length: {len(body)}", "", body, "", ""]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


class Reply:
    def __init__(self, raw):
        self.raw = raw
        head, _, body = raw.partition(b"\r\n\r\n")
        status_line = head.split(b"\r\n", 1)[0].decode("latin-1")
        parts = status_line.split(" ")
        self.status = int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0
        self.head = head.decode("latin-1")
        self.body = body

    def rows(self):
        """(score, name) per line after the banner, names as the game shows them: one byte
        per character."""
        lines = self.body.decode("latin-1").split("\n")
        if BANNER not in lines:
            return None
        rows = []
        for line in lines[lines.index(BANNER) + 1:]:
            if "\t" in line:
                score, name = line.split("\t", 1)
                rows.append((int(score), name))
        return rows


def connect(port, source=None):
    connection = socket.create_connection(
        ("127.0.0.1", port), timeout=30, source_address=(source, 0) if source else None)
    return connection


def read_to_end(connection):
    data = b""
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            return data
        data += chunk


def post(port, body, source=None):
    """Sends the game's request for a body and reads the whole reply."""
    with connect(port, source) as connection:
        connection.sendall(game_request(body))
        return Reply(read_to_end(connection))


def post_read_once(port, body, source=None):
    """As the game reads: waits for the first data, takes what has arrived at that moment in
    one receive, then reads the rest as well. (first reply, whole reply)."""
    with connect(port, source) as connection:
        connection.sendall(game_request(body))
        readable, _, _ = select.select([connection], [], [], 30)
        first = connection.recv(65536) if readable else b""
        return Reply(first), Reply(first + read_to_end(connection))


def get(port, path="/"):
    with connect(port) as connection:
        connection.sendall(f"GET {path} HTTP/1.1\r\nhost: localhost\r\nconnection: close\r\n\r\n"
                           .encode("ascii"))
        return Reply(read_to_end(connection))


class _NameCells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.names = []
        self._inside = False

    def handle_starttag(self, tag, attrs):
        if tag == "td" and ("class", "name") in attrs:
            self._inside = True
            self.names.append("")

    def handle_endtag(self, tag):
        if tag == "td":
            self._inside = False

    def handle_data(self, data):
        if self._inside:
            self.names[-1] += data


def page_names(markup):
    """The text of every name cell of the table page, in page order (both tables)."""
    reader = _NameCells()
    reader.feed(markup)
    return reader.names


def operator(binary, database, *command):
    """glitzerpost-server's own commands (list, hide ID, unhide ID): (status, output)."""
    result = subprocess.run([binary, "--database", database, *command],
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("utf-8") + result.stderr.decode("utf-8")


def stored(binary, database):
    """Every stored entry as `list` prints it: dicts of id, score, made, hidden, replayed and
    name."""
    status, output = operator(binary, database, "list")
    if status != 0:
        raise RuntimeError(f"list failed: {output}")
    rows = []
    for line in output.splitlines()[1:]:
        number, score, made, hidden, replayed, name = line.split("\t", 5)
        rows.append({"id": int(number), "score": int(score), "made": made,
                     "hidden": hidden == "hidden", "replayed": replayed == "replayed",
                     "name": name})
    return rows


def game_bodies(player, lists):
    """The bodies the game's own code makes for lists of (score, name, made, uid1, uid2)."""
    text = "".join("\t".join("\t".join(str(field) for field in entry) for entry in entries) + "\n"
                   for entries in lists)
    result = subprocess.run([player, "dump"], input=text.encode("utf-8"), capture_output=True,
                            timeout=60, check=True)
    bodies = result.stdout.decode("ascii").split("\n")[:-1]
    if len(bodies) != len(lists):
        raise RuntimeError(f"online_player made {len(bodies)} bodies for {len(lists)} lists")
    return bodies


def game_online(player, port, made, entries):
    """The game's own "Online" with these (score, name) entries as its local list, against
    127.0.0.1:port: the rows it shows, as (score, name)."""
    arguments = [player, "post", "127.0.0.1", str(port), str(made)]
    for score, name in entries:
        arguments += [str(score), name]
    result = subprocess.run(arguments, capture_output=True, timeout=60, check=True)
    rows = []
    for line in result.stdout.decode("utf-8").splitlines():
        if line.startswith("row\t"):
            _, score, name = line.split("\t", 2)
            rows.append((int(score), name))
    return rows


def nginx_binary():
    """nginx's path; the test ends, saying why, when it is not installed."""
    binary = shutil.which("nginx") or "/usr/sbin/nginx"
    if not os.access(binary, os.X_OK):
        sys.exit("nginx is not installed (the package nginx-light)")
    return binary


_NGINX_HEAD = """\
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
"""


def nginx_upstream(ports):
    """An nginx upstream `glitzerpost` of the servers on these ports, in turn."""
    return ("    upstream glitzerpost {\n" +
            "".join(f"        server 127.0.0.1:{port};\n" for port in ports) + "    }\n")


def start_nginx(work, http, ports, failures):
    """nginx from the scratch folder `work` (made readable for its workers, which run as
    another user when started by root), with `http` inside its http block, once it listens
    on every port of `ports`; the test fails, with nginx's log, when it does not."""
    os.chmod(work, 0o755)
    os.makedirs(os.path.join(work, "temp"), exist_ok=True)
    conf_path = os.path.join(work, "nginx.conf")
    with open(conf_path, "w") as conf:
        conf.write(_NGINX_HEAD.format(dir=work) + http + "}\n")
    with open(os.path.join(work, "nginx.out"), "wb") as out:
        nginx = track(subprocess.Popen(
            [nginx_binary(), "-p", work, "-c", conf_path, "-e", os.path.join(work, "error.log")],
            stdin=subprocess.DEVNULL, stdout=out, stderr=out))

    def listens():
        try:
            for port in ports:
                connect(port).close()
            return True
        except OSError:
            return nginx.poll() is not None

    if not wait_until(listens, "nginx to listen") or nginx.poll() is not None:
        with open(os.path.join(work, "error.log"), errors="replace") as log:
            failures.fatal(f"nginx did not start:\n{log.read()}")
    return nginx


def stop_all(nginx, servers, failures):
    """The stops at a test's end: nginx gracefully, each server with SIGTERM, and the test
    fails when one does not end cleanly (status 0)."""
    nginx.send_signal(signal.SIGQUIT)
    failures.check(nginx.wait(timeout=120) == 0, "nginx did not end cleanly")
    for server in servers:
        status = server.terminate()
        failures.check(status == 0, f"a server stopped with status {status}")


def end_nginx(nginx):
    """Ends nginx if it still runs (SIGTERM to the master ends its workers too)."""
    if nginx is not None and nginx.poll() is None:
        nginx.terminate()
        try:
            nginx.wait(timeout=60)
        except subprocess.TimeoutExpired:
            nginx.kill()
            nginx.wait()


def show_logs(work, names):
    """The last lines of each log in `work`, for a test that failed."""
    for name in names:
        path = os.path.join(work, name)
        if os.path.exists(path):
            with open(path, errors="replace") as log:
                print(f"--- {name} (last lines):\n" + "".join(log.readlines()[-15:]),
                      file=sys.stderr)
