#!/usr/bin/env python3
"""The score server's figures: verified submissions a second from 16
clients at once, and the p50 and p99 time of reading the top 20 under 16
readers while submissions go on, on SQLite or on PostgreSQL (run under
pg_virtualenv for that); the replay time of a three-minute and a one-hour
game, and the limit they set: the cores divided by one replay's time.

usage: measure_scores.py SCORES HEADLESS sqlite|postgresql [GAMES]"""

import concurrent.futures
import http.client
import multiprocessing
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "server"))
from server_lib import Game, Server, check, run  # noqa: E402

MOVES = ["Right Enter", "Down Enter", "Left Insert", "Up Enter", "Home Enter", "Right Insert", "PgDn Enter"]
CLIENTS = READERS = 16


def game_script(seed, minutes):
    """A game of `minutes` minutes: a planting every five seconds, then the player quits."""
    lines = [f"clock {8 + seed // 3600 % 12:02d}:{seed // 60 % 60:02d}:{seed % 60:02d}.{seed * 7 % 100:02d}",
             "key Esc", "key Space", "key Space", "key Space"]
    for i in range(minutes * 12):
        lines += [f"key {MOVES[(i + seed) % len(MOVES)]}", "wait 5000"]
    return "\n".join(lines + ["key Esc"] * 4) + "\n"


def replay_seconds(binary, recording, times=5):
    """The median wall time of replay-one on the recording (the process and all)."""
    spent = []
    for _ in range(times):
        started = time.perf_counter()
        done = run([binary, "replay-one"], "varnastelle-scores replay-one", stdin=recording)
        spent.append(time.perf_counter() - started)
        check(b'"accepted":true' in done.stdout, f"the game was refused: {done.stdout!r}")
    return statistics.median(spent)


def reader(port, stop, results):
    latencies = []
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    while not stop.is_set():
        started = time.perf_counter()
        connection.request("GET", "/api/scores?limit=20")
        response = connection.getresponse()
        response.read()
        latencies.append(time.perf_counter() - started)
        check(response.status == 200, f"a read answered {response.status}")
    results.put(latencies)


def submit_all(server, recordings, first):
    statuses = []

    def one(i):
        return server.submit(recordings[i], f"bench {first + i}", f"key {first + i}")[0]

    started = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(CLIENTS) as pool:
        statuses = list(pool.map(one, range(len(recordings))))
    took = time.perf_counter() - started
    check(statuses.count(201) == len(recordings), f"not every submission was taken: {sorted(set(statuses))}")
    return len(recordings) / took


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p / 100))]


def measure(binary, headless, kind, games):
    with tempfile.TemporaryDirectory() as folder:
        game = Game(headless, folder)
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            recordings = list(pool.map(lambda seed: game.record(game_script(seed, 3)), range(2 * games)))
        hour = game.record(game_script(99999, 60))
        if kind == "sqlite":
            database = "sqlite:" + os.path.join(folder, "scores.db")
        else:
            database = "postgresql://{PGUSER}@{PGHOST}:{PGPORT}/{PGDATABASE}".format(**os.environ)
        server = Server(binary, database, "--rate-limit", "0")
        try:
            alone = submit_all(server, recordings[:games], 0)
            stop, results = multiprocessing.Event(), multiprocessing.Queue()
            readers = [multiprocessing.Process(target=reader, args=(server.port, stop, results)) for _ in range(READERS)]
            for process in readers:
                process.start()
            beside = submit_all(server, recordings[games:], games)
            stop.set()
            latencies = [value for _ in readers for value in results.get(timeout=60)]
            for process in readers:
                process.join(timeout=30)
        finally:
            server.stop()
        three_minutes = replay_seconds(binary, recordings[0])
        one_hour = replay_seconds(binary, hour, 3)
    cores = len(os.sched_getaffinity(0))
    print(f"{kind}: {games} submissions of three-minute games from {CLIENTS} clients: {alone:.0f} a second")
    print(f"{kind}: with {READERS} readers of the top 20 meanwhile: {beside:.0f} submissions a second; "
          f"{len(latencies)} reads, p50 {percentile(latencies, 50) * 1000:.2f} ms, p99 {percentile(latencies, 99) * 1000:.2f} ms")
    print(f"replay of a three-minute game: {three_minutes * 1000:.0f} ms; of a one-hour game: {one_hour * 1000:.0f} ms "
          f"(each a process of its own, start included)")
    print(f"limit: {cores} cores / {three_minutes * 1000:.0f} ms = {cores / three_minutes:.0f} submissions a second")


if __name__ == "__main__":
    measure(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 300)
