#!/usr/bin/env python3
"""The server's limits on a real server: a client that sends its body one
byte a second is cut off while others are served; submissions per address
per minute; the client's address from X-Forwarded-For only behind a listed
proxy; a replay that outlives its time is killed and refused."""

import os
import select
import socket
import tempfile
import threading
import time

from server_lib import Failure, Game, Server, check, game_script, main, multipart


def test_slow_client(binary, game, folder):
    server = Server(binary, "sqlite:" + os.path.join(folder, "slow.db"), "--rate-limit", "0", "--body-seconds", "3",
                    "--read-seconds", "2")
    try:
        body, kind = multipart([("recording", game.record(game_script(40, 3))), ("name", b"slow"), ("key", b"k")])
        slow = socket.create_connection(("127.0.0.1", server.port), timeout=5)
        slow.sendall(f"POST /api/scores HTTP/1.1\r\nHost: x\r\nContent-Type: {kind}\r\n"
                     f"Content-Length: {len(body)}\r\n\r\n".encode())
        sent = [0]
        stop = threading.Event()

        def trickle():  # one byte a second, as a slow client sends it
            while not stop.is_set() and sent[0] < len(body):
                try:
                    slow.send(body[sent[0]:sent[0] + 1])
                except OSError:
                    return
                sent[0] += 1
                stop.wait(1)

        sender = threading.Thread(target=trickle)
        sender.start()
        started = time.monotonic()
        try:
            status, answer = server.submit(game.record(game_script(41, 3)), "quick", "k2")
            check(status == 201, f"a submission beside the slow client: {status} {answer}")
            check(sent[0] < 20, f"the quick submission waited for the slow client ({sent[0]} bytes sent)")
            # The server answers the slow one or closes it: wait for that.
            ready, _, _ = select.select([slow], [], [], 30)
            check(ready, "the slow client was not cut off within 30 s")
            reply = slow.recv(4096)
            took = time.monotonic() - started
            check(reply == b"" or b" 408 " in reply.split(b"\r\n")[0], f"the slow client got {reply[:80]!r}")
            check(sent[0] < len(body), "the slow client's body came whole")
            print(f"slow client cut off after {took:.1f} s and {sent[0]} of {len(body)} bytes: {reply[:40]!r}")
        finally:
            stop.set()
            sender.join(timeout=10)
            slow.close()
        check(server.json("/api/scores")["total"] == 1, "the slow client's game was stored")
    finally:
        server.stop()


def test_rate_limit(binary, game, folder):
    games = [game.record(game_script(50 + i, 2)) for i in range(6)]
    for name, options, first, second in (
            ("no proxy listed", [], "198.51.100.1", "198.51.100.2"),
            ("a listed proxy", ["--trusted-proxy", "127.0.0.1"], "198.51.100.1", "198.51.100.2")):
        server = Server(binary, "sqlite:" + os.path.join(folder, f"rate-{len(options)}.db"), "--rate-limit", "1",
                        *options)
        try:
            results = [server.submit(games.pop(), f"r{len(games)}", "k", {"X-Forwarded-For": address})[0]
                       for address in (first, second, first)]
        finally:
            server.stop()
        # Without a listed proxy every request is the peer's: the header is
        # anyone's to write.
        expected = [201, 429, 429] if not options else [201, 201, 429]
        check(results == expected, f"{name}: {results}, not {expected}")


def spinning_recording(fixtures):
    """A first-format recording (no checks) whose copy of a standing
    clock's key tests is stretched to 150 million: a small file that
    costs many seconds of replay."""
    with open(os.path.join(fixtures, "recordings", "v1_game.rec"), "rb") as f:
        data = f.read()
    at = data.index(b"\x01\x00\x02\x10\x02") + 5  # a clock reading, a key test, a copy of the pair
    count, leb = 150_000_000, b""
    while count >= 128:
        leb += bytes([count & 127 | 128])
        count >>= 7
    return data[:at] + leb + bytes([count]) + data[at + 1:]


def test_replay_limits(binary, fixtures, folder):
    """A replay that outlives its wall time or its CPU time is killed and
    refused, and the server goes on serving."""
    spinning = spinning_recording(fixtures)
    for name, options, words in (("wall time", ["--replay-wall-seconds", "1"], "longer than 1 seconds"),
                                 ("CPU time", ["--replay-cpu-seconds", "1"], "more than 1 seconds of CPU time")):
        server = Server(binary, "sqlite:" + os.path.join(folder, f"limit-{name[0]}.db"), "--rate-limit", "0", *options)
        try:
            started = time.monotonic()
            status, answer = server.submit(spinning, "spinner", "k")
            check(status == 422 and words in answer.get("error", ""), f"a replay beyond its {name}: {status} {answer}")
            check(time.monotonic() - started < 20, f"the replay was not stopped at its {name}")
            check(server.request("GET", "/healthz")[0] == 200, "the server stopped answering")
        finally:
            server.stop()


def test(binary, headless, fixtures):
    with tempfile.TemporaryDirectory() as folder:
        game = Game(headless, folder)
        test_slow_client(binary, game, folder)
        test_rate_limit(binary, game, folder)
        test_replay_limits(binary, fixtures, folder)


if __name__ == "__main__":
    main(test)
