#!/usr/bin/env python3
"""The game's exchange at scale: each exchange sends the request and the three CR LF after
the body in one write, as the game does, waits a few milliseconds before reading anything,
then reads. A server that closed with the client's last bytes unread would send a reset, and
a reset can make the client's system throw away the reply it has not read yet: every reply
must arrive whole, with the full table, and no connection may end in a reset.

    reset_client.py PORT COUNT BODIES [THREADS [PAUSE_MS]]

Counts the exchanges whose first read (what the game reads) held the whole reply, those that
were whole only by the end, the resets and the short or broken replies. Exit status 1 unless
every reply was whole at the first read and nothing was reset.
"""
import socket
import sys
import threading
import time

BANNER = b"Glitzerpost Highscore:"
ROWS = 10


def request(body):
    lines = [b"POST /xmq/highscore.php HTTP/1.1", b"host: localhost", b"user-agent: Glitzerpost",
             b"accept: */*", b"connection: close",
             b"content-type: application/x-www-form-urlencoded",
             b"content-length: " + str(len(body)).encode(), b"", body, b"", b""]
    return b"".join(line + b"\r\n" for line in lines)


def whole(reply):
    """Whether the reply is complete: status 200, the body its length says, the banner and
    the full table."""
    head, _, body = reply.partition(b"\r\n\r\n")
    if not head.startswith(b"HTTP/1.1 200"):
        return False
    length = None
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    if length is None or len(body) != length:
        return False
    lines = body.split(b"\n")
    if BANNER not in lines:
        return False
    rows = [line for line in lines[lines.index(BANNER) + 1:] if b"\t" in line]
    return len(rows) == ROWS


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.counts = {"whole at first read": 0, "whole only later": 0, "reset": 0,
                       "short or broken": 0, "failed to connect or send": 0}
        self.examples = []

    def add(self, kind, example=None):
        with self.lock:
            self.counts[kind] += 1
            if example is not None and len(self.examples) < 5:
                self.examples.append((kind, example))


def exchange(port, data, pause, tally):
    try:
        sock = socket.create_connection(("127.0.0.1", port), timeout=10)
    except OSError as error:
        tally.add("failed to connect or send", repr(error))
        return
    with sock:
        try:
            sock.sendall(data)
        except OSError as error:
            tally.add("failed to connect or send", repr(error))
            return
        time.sleep(pause)
        try:
            first = sock.recv(65536)
            reply = first
            while True:
                more = sock.recv(65536)
                if not more:
                    break
                reply += more
        except ConnectionResetError:
            tally.add("reset")
            return
        except OSError as error:
            tally.add("short or broken", repr(error))
            return
    if whole(first):
        tally.add("whole at first read")
    elif whole(reply):
        tally.add("whole only later", len(first))
    else:
        tally.add("short or broken", reply[:200])


def main():
    port, count, bodies = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    threads = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    pause = (float(sys.argv[5]) if len(sys.argv) > 5 else 5) / 1000
    with open(bodies, "rb") as f:
        requests = [request(next(f).rstrip(b"\n")) for _ in range(min(count, 5000))]
    tally = Tally()
    began = time.monotonic()

    def worker(first):
        for n in range(first, count, threads):
            exchange(port, requests[n % len(requests)], pause, tally)

    workers = [threading.Thread(target=worker, args=(t,)) for t in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    seconds = time.monotonic() - began
    counts = tally.counts
    print(f"reset: {count} exchanges in {seconds:.1f} s ({threads} clients, reading "
          f"{pause * 1000:g} ms after sending): " +
          ", ".join(f"{n} {kind}" for kind, n in counts.items()))
    for kind, example in tally.examples:
        print(f"  {kind}: {example!r}")
    ok = counts["whole at first read"] == count
    print("reset check:", "passed" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
