#!/usr/bin/env python3
"""Sends the game's recordings POST at a steady rate, as players finishing games would, beside
the load of the lists: one request per finished game, each on a new connection, the body one
of the recorded games (make_recording_bodies), sent as the game sends it.

    recordings_client.py PORT BODIES RATE SECONDS

Prints how many were sent, confirmed ("0<TAB>ok" in the reply) and not, and the latency of
the whole exchange (connect to the reply's end): p50, p99, max."""
import socket
import sys
import threading
import time

HEAD = ("POST /xmq/aufzeichnungen.php HTTP/1.1\r\nhost: localhost\r\nuser-agent: Glitzerpost\r\n"
        "accept: */*\r\nconnection: close\r\ncontent-type: application/x-www-form-urlencoded\r\n"
        "content-length: ")


def exchange(port, request):
    began = time.monotonic()
    reply = b""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
            s.sendall(request)
            while True:
                got = s.recv(65536)
                if not got:
                    break
                reply += got
    except OSError:
        pass
    return time.monotonic() - began, b"\n0\tok\n" in reply


def main():
    port, bodies_file, rate, seconds = (int(sys.argv[1]), sys.argv[2], float(sys.argv[3]),
                                        float(sys.argv[4]))
    bodies = [line.rstrip("\n") for line in open(bodies_file, encoding="ascii") if line.strip()]
    requests = [(HEAD + str(len(b)) + "\r\n\r\n" + b + "\r\n\r\n\r\n").encode("ascii")
                for b in bodies]
    results = []
    lock = threading.Lock()

    def one(request):
        outcome = exchange(port, request)
        with lock:
            results.append(outcome)

    threads = []
    start = time.monotonic()
    n = 0
    while time.monotonic() - start < seconds:
        due = start + n / rate
        pause = due - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        thread = threading.Thread(target=one, args=(requests[n % len(requests)],))
        thread.start()
        threads.append(thread)
        n += 1
    for thread in threads:
        thread.join()
    latencies = sorted(latency for latency, _ in results)
    confirmed = sum(1 for _, ok in results if ok)

    def at(share):
        return latencies[min(len(latencies) - 1, int(share * len(latencies)))] * 1000

    print(f"recordings: {len(results)} sent at {rate:g}/s, {confirmed} confirmed, "
          f"{len(results) - confirmed} not; p50 {at(0.5):.1f} ms, p99 {at(0.99):.1f} ms, "
          f"max {latencies[-1] * 1000:.1f} ms")


if __name__ == "__main__":
    main()
