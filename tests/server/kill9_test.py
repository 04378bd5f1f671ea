#!/usr/bin/env python3
"""kill -9 of the server in the middle of a burst of submissions from 16
clients: after a restart every submission that was answered 201 is in the
table, whole. On SQLite here; postgres_test.py runs it on PostgreSQL."""

import os
import signal
import tempfile
import threading
import time

from server_lib import Failure, Game, Server, check, game_script, main

CLIENTS = 16


def burst_and_kill(binary, database, game, first_seed, games=160, kill_after=24):
    recordings = [game.record(game_script(first_seed + i, 1 + i % 3)) for i in range(games)]
    server = Server(binary, database, "--rate-limit", "0")
    answered, lock, killed = {}, threading.Lock(), threading.Event()

    def client(index):
        for i in range(index, games, CLIENTS):
            if killed.is_set():
                return
            try:
                status, answer = server.submit(recordings[i], f"burst {first_seed + i}", f"key {i}")
            except OSError:
                return  # the server is gone
            if status == 201:
                with lock:
                    answered[answer["id"]] = (answer, recordings[i])

    threads = [threading.Thread(target=client, args=(i,)) for i in range(CLIENTS)]
    for thread in threads:
        thread.start()
    deadline = time.monotonic() + 120
    while len(answered) < kill_after and time.monotonic() < deadline and any(t.is_alive() for t in threads):
        time.sleep(0.01)
    check(len(answered) >= kill_after, f"only {len(answered)} submissions were answered 201 in 120 s")
    server.process.send_signal(signal.SIGKILL)
    killed.set()
    server.process.wait(timeout=30)
    for thread in threads:
        thread.join(timeout=60)
    check(not any(t.is_alive() for t in threads), "a client did not end after the kill")
    check(len(answered) < games, "the burst ended before the kill: nothing was cut off")
    with lock:
        survivors = dict(answered)
    server = Server(binary, database, "--rate-limit", "0")
    try:
        for entry_id, (answer, recording) in survivors.items():
            entry = server.json(f"/api/scores/{entry_id}")
            check((entry["name"], entry["score"]) == (answer["name"], answer["score"]),
                  f"entry {entry_id} after the restart: {entry}, answered {answer}")
            status, body = server.request("GET", f"/api/scores/{entry_id}/recording")
            check(status == 200 and body == recording, f"entry {entry_id}'s recording after the restart")
        total = server.json("/api/scores")["total"]
        check(total >= len(survivors), f"{total} entries after the restart, {len(survivors)} answered 201")
        print(f"killed after {len(survivors)} answers of {games}; {total} entries after the restart")
    finally:
        server.stop()


def test(binary, headless):
    with tempfile.TemporaryDirectory() as folder:
        burst_and_kill(binary, "sqlite:" + os.path.join(folder, "scores.db"), Game(headless, folder), 100)


if __name__ == "__main__":
    main(test)
