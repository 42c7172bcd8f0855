#!/usr/bin/env python3
"""A load run of hog-backend: CLIENTS concurrent clients for SECONDS, each a loop of one kind of
request (store downloads, /collect batches of 50 new events, /messages long polls), one request
per connection, as the server answers them. Prints requests served, errors and latency
percentiles per kind, the server's peak resident memory, and whether every acknowledged event is
stored exactly once (read back page by page).

    bench/backend_load.py build/hog-backend [CLIENTS] [SECONDS]
"""
import http.client
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import uuid


def request(port, method, path, body=None, timeout=60):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    headers = {"Content-Type": "application/json"} if body is not None else {}
    connection.request(method, path, body=body, headers=headers)
    answer = connection.getresponse()
    data = answer.read()
    result = (answer.status, data, answer.getheader("Next-Cursor"))
    connection.close()
    return result


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.latencies = {}
        self.errors = {}
        self.acknowledged = set()

    def note(self, kind, seconds, ok):
        with self.lock:
            self.latencies.setdefault(kind, []).append(seconds)
            if not ok:
                self.errors[kind] = self.errors.get(kind, 0) + 1


def storage_client(port, tally, stop):
    while not stop.is_set():
        start = time.monotonic()
        try:
            status, body, _ = request(port, "GET", "/storage/level")
            ok = status == 200 and len(body) == 200_000
        except OSError:
            ok = False
        tally.note("storage", time.monotonic() - start, ok)


def collect_client(port, tally, stop):
    while not stop.is_set():
        ids = [uuid.uuid4().hex for _ in range(50)]
        events = [{"id": i, "seq": n, "name": "MAP_STARTED",
                   "params": [["MAP_ID", "level2"], ["N", n]]} for n, i in enumerate(ids)]
        body = json.dumps({"events": events, "userProperties": {"DEVICE_ID": "load"}})
        start = time.monotonic()
        try:
            status, answer, _ = request(port, "POST", "/collect", body)
            ok = status == 200 and json.loads(answer)["acknowledged"] == 50
        except (OSError, ValueError, KeyError):
            ok = False
        tally.note("collect", time.monotonic() - start, ok)
        if ok:
            with tally.lock:
                tally.acknowledged.update(ids)


def poll_client(port, tally, stop):
    after = 0
    while not stop.is_set():
        start = time.monotonic()
        try:
            status, answer, _ = request(port, "GET", f"/messages?after={after}&wait=20")
            ok = status == 200
            messages = json.loads(answer)["messages"] if ok else []
            if messages:
                after = messages[-1]["id"]
        except (OSError, ValueError, KeyError):
            ok, messages = False, []
        seconds = time.monotonic() - start
        tally.note("poll", seconds, ok)
        # A poll answered at once with nothing was past the server's cap: ask again later.
        if not messages and seconds < 1:
            stop.wait(2)


def poster(port, stop):
    n = 0
    while not stop.wait(2):
        n += 1
        request(port, "POST", "/messages", json.dumps({"from": "load", "body": f"message {n}"}))


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmHWM:\s+(\d+)", status.read()).group(1))


def stored_ids(port):
    ids, after = [], None
    while True:
        path = "/collect/events" + (f"?after={after}" if after else "")
        status, body, after = request(port, "GET", path)
        assert status == 200, status
        ids.extend(event["id"] for event in json.loads(body))
        if not after:
            return ids


def held_connections_run(port):
    """/health, a store download and a /collect batch, 50 of each in turn, while 200 connections
    are held open: 70 halfway through their headers, 70 silent, 60 long polls."""
    import socket
    held = []
    for i in range(200):
        connection = socket.create_connection(("127.0.0.1", port))
        if i < 70:
            connection.sendall(b"GET /health HTTP/1.1\r\nHost: slow\r\n")
        elif i >= 140:
            connection.sendall(b"GET /messages?after=999999&wait=30 HTTP/1.1\r\nHost: p\r\n\r\n")
        held.append(connection)
    time.sleep(0.5)
    latencies = {"health": [], "storage": [], "collect": []}
    for n in range(50):
        for kind, method, path, body in [
                ("health", "GET", "/health", None), ("storage", "GET", "/storage/level", None),
                ("collect", "POST", "/collect", json.dumps({"events": [
                    {"id": uuid.uuid4().hex, "seq": n, "name": "HELD", "params": []}]}))]:
            start = time.monotonic()
            status, _, _ = request(port, method, path, body)
            assert status == 200, (kind, status)
            latencies[kind].append(time.monotonic() - start)
    for connection in held:
        connection.close()
    print("with 200 held connections (70 slow headers, 70 silent, 60 long polls):")
    for kind, values in latencies.items():
        print(f"  {kind:8} 50 requests; latency ms p50 {percentile(values, 50):.1f} "
              f"p99 {percentile(values, 99):.1f} max {max(values) * 1000:.1f}")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p / 100))] * 1000


def main():
    binary = sys.argv[1]
    clients = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60
    store = tempfile.mkdtemp(prefix="hog-load-store-")
    with open(os.path.join(store, "level"), "wb") as f:
        f.write(os.urandom(200_000))
    server = subprocess.Popen([binary, "--store", store, "--port", "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    port = int(server.stdout.readline().rsplit(":", 1)[1])
    held_connections_run(port)
    tally, stop = Tally(), threading.Event()
    kinds = [storage_client, collect_client, poll_client]
    threads = [threading.Thread(target=kinds[i % 3], args=(port, tally, stop))
               for i in range(clients)]
    threads.append(threading.Thread(target=poster, args=(port, stop)))
    for thread in threads:
        thread.start()
    time.sleep(seconds)
    stop.set()
    for thread in threads:
        thread.join()

    print(f"{clients} clients for {seconds:.0f} s")
    for kind, values in sorted(tally.latencies.items()):
        print(f"  {kind:8} {len(values):7} requests, {tally.errors.get(kind, 0)} errors; "
              f"latency ms p50 {percentile(values, 50):.1f} p90 {percentile(values, 90):.1f} "
              f"p99 {percentile(values, 99):.1f} max {max(values) * 1000:.1f}")
    start = time.monotonic()
    status, _, _ = request(port, "GET", "/health")
    print(f"  /health after the run: {status} in {(time.monotonic() - start) * 1000:.1f} ms")
    print(f"  peak resident memory {peak_resident_kib(server.pid) / 1024:.1f} MiB")
    ids = stored_ids(port)
    unique = set(ids)
    print(f"  acknowledged {len(tally.acknowledged)} events; stored {len(ids)} "
          f"({len(unique)} distinct); every acknowledged one stored exactly once: "
          f"{tally.acknowledged <= unique and len(ids) == len(unique)}")
    server.terminate()
    server.wait()


if __name__ == "__main__":
    main()
