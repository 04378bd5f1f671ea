"""What the score server's tests share: recordings made by the headless
driver, a real varnastelle-scores on a free port, and a small HTTP client
(standard library only). Every outside command and every request has its
own deadline, and every wait polls the thing it waits for."""

import http.client
import json
import os
import socket
import subprocess
import tempfile
import time
import uuid

COMMAND_SECONDS = 60
REQUEST_SECONDS = 60


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(command, what, stdin=None, seconds=COMMAND_SECONDS, expect=0):
    """Runs an outside command under its own deadline; its output."""
    try:
        done = subprocess.run(command, input=stdin, capture_output=True, timeout=seconds)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what}: no end within {seconds} s ({command[0]})")
    if expect is not None and done.returncode != expect:
        raise Failure(f"{what}: exit {done.returncode}, not {expect}: {done.stderr.decode(errors='replace')}")
    return done


# The opening of every recorded game: the settings menu, two title screens
# and the first level's title card.
OPENING = "key Esc\nkey Space\nkey Space\nkey Space\n"
MOVES = ["Right Enter", "Down Enter", "Left Insert", "Up Enter", "Home Enter", "Right Insert", "PgDn Enter"]


def game_script(seed, plantings, quit=True):
    """A game started at a clock that seeds it, `plantings` plantings a
    second apart, then Esc (the player quits) unless not `quit`."""
    lines = [f"clock 09:{seed // 60 % 60:02d}:{seed % 60:02d}.{seed % 100:02d}", OPENING]
    for i in range(plantings):
        lines += [f"key {MOVES[(i + seed) % len(MOVES)]}", "wait 1000"]
    if quit:
        lines.append("key Esc")
    return "\n".join(lines) + "\n"


class Game:
    def __init__(self, headless, folder):
        self.headless = headless
        self.folder = folder

    def record(self, script, drive_c=None):
        """The recording of `script`, made by varnastelle-headless --record."""
        name = os.path.join(self.folder, f"{uuid.uuid4().hex}.rec")
        command = [self.headless] + (["--drive-c", drive_c] if drive_c else []) + ["--record", name, "-"]
        run(command, "varnastelle-headless --record", stdin=script.encode(), expect=None)
        with open(name, "rb") as f:
            return f.read()

    def replayed(self, recording):
        """The score, level and cycle the headless driver's --replay reaches."""
        name = os.path.join(self.folder, f"{uuid.uuid4().hex}.rec")
        with open(name, "wb") as f:
            f.write(recording)
        done = run([self.headless, "--replay", name, "-"], "varnastelle-headless --replay",
                   stdin=b"state score level cycle\n")
        return json.loads(done.stdout.decode().splitlines()[0])


    def refusal(self, recording):
        """The headless driver's one-line refusal of a recording, without
        its program's and file's names."""
        name = os.path.join(self.folder, f"{uuid.uuid4().hex}.rec")
        with open(name, "wb") as f:
            f.write(recording)
        done = run([self.headless, "--replay", name], "varnastelle-headless --replay", expect=3)
        line = done.stderr.decode().strip()
        prefix = f"varnastelle-headless: {name}: "
        check(line.startswith(prefix), f"the headless driver's refusal: {line!r}")
        return line[len(prefix):]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def multipart(fields):
    """A multipart/form-data body of (name, bytes) pairs, and its type."""
    boundary = uuid.uuid4().hex
    body = b""
    for name, value in fields:
        filename = '; filename="game.rec"' if name == "recording" else ""
        body += (f"--{boundary}\r\nContent-Disposition: form-data; name=\"{name}\"{filename}\r\n\r\n").encode()
        body += value + b"\r\n"
    body += f"--{boundary}--\r\n".encode()
    return body, f"multipart/form-data; boundary={boundary}"


class Server:
    """A real varnastelle-scores on a free port, stopped at the end."""

    def __init__(self, binary, database, *options, drive_c=None):
        self.port = free_port()
        self.binary = binary
        self.database = database
        self.log = tempfile.TemporaryFile()
        command = [binary, "--listen", f"127.0.0.1:{self.port}", "--database", database]
        command += (["--drive-c", drive_c] if drive_c else []) + list(options)
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT)
        self.wait_until_healthy()

    def wait_until_healthy(self, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            check(self.process.poll() is None, f"varnastelle-scores exited with {self.process.returncode}: {self.output()}")
            try:
                if self.request("GET", "/healthz", seconds=2)[0] == 200:
                    return
            except OSError:
                pass
            time.sleep(0.05)
        raise Failure(f"varnastelle-scores: /healthz did not answer 200 within {seconds} s: {self.output()}")

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def request(self, method, path, body=None, headers=None, seconds=REQUEST_SECONDS):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=seconds)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def json(self, path):
        status, body = self.request("GET", path)
        check(status == 200, f"GET {path}: {status} {body[:200]!r}")
        return json.loads(body)

    def submit(self, recording, name, key, headers=None):
        fields = [(n, v) for n, v in (("recording", recording), ("name", name), ("key", key)) if v is not None]
        fields = [(n, v.encode() if isinstance(v, str) else v) for n, v in fields]
        body, kind = multipart(fields)
        status, answer = self.request("POST", "/api/scores", body, {"Content-Type": kind, **(headers or {})})
        try:
            return status, json.loads(answer)
        except ValueError:
            return status, {"raw": answer[:200]}

    def stop(self, signal_number=15):
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=30)


def main(test):
    """Runs test() and reports as ctest reads it."""
    import sys
    try:
        test(*sys.argv[1:])
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
    print("ok")
