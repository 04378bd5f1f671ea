#!/usr/bin/env python3
"""The API on a real server and a real SQLite file in a temporary folder:
the table of bad submissions with their status codes, the table's order,
the entries and their recordings, and the operator's remove and verify."""

import os
import shutil
import tempfile

from server_lib import Failure, Game, Server, check, game_script, main, run


def bad_submissions(game, fixtures, folder, good, other_good):
    """(what, recording, name, key, status, words in the error), with
    good recorded by key "k-good" under the name "taken"."""
    flipped = bytearray(other_good)
    flipped[len(flipped) // 2] ^= 0x10
    with open(os.path.join(fixtures, "recordings", "v1_game.rec"), "rb") as f:
        v1 = f.read()
    other_version = v1.replace(b"version 1.4.0\n", b"version 1.3.9\n", 1)
    check(other_version != v1, "the format-1 fixture names version 1.4.0")
    other_drive = os.path.join(folder, "other-data")
    shutil.copytree(os.path.join(os.path.dirname(game.headless), "varna"), os.path.join(other_drive, "varna"))
    with open(os.path.join(other_drive, "varna", "LEV15.dat"), "r+b") as f:
        f.write(bytes([215]))
    other_data = game.record(game_script(7, 2), drive_c=other_drive)
    # Two pauses of twenty hours each: the clock shows each as four hours
    # back, which is twenty forward.
    long_game = game.record("clock 10:00:00.00\n" + "key Esc\nkey Space\nkey Space\nkey Space\n"
                            "key Right Enter\nwait 1000\n" + "key D\nwait 72000000\nkey Space\nwait 1000\n" * 2 + "key Esc\n")
    return [
        ("no recording", None, "carol", "k1", 400, "recording"),
        ("no name", other_good, None, "k1", 400, "name"),
        ("no key", other_good, "carol", None, 400, "key"),
        ("an empty name", other_good, "", "k1", 400, "empty"),
        ("a name of 25 characters", other_good, "é" * 25, "k1", 400, "longer than 24"),
        ("a name with a tab", other_good, "car\tol", "k1", 400, "control"),
        ("a name with DEL", other_good, "car\x7fol", "k1", 400, "control"),
        ("a name with a C1 control", other_good, "car\u0085ol", "k1", 400, "control"),
        ("a name that is no UTF-8", other_good, b"car\xffol", "k1", 400, "UTF-8"),
        ("an empty key", other_good, "carol", "", 400, "key"),
        ("one byte flipped", bytes(flipped), "carol", "k1", 422, None),
        ("a cut recording", other_good[: len(other_good) * 2 // 3], "carol", "k1", 422, None),
        ("an unfinished game", game.record(game_script(3, 2, quit=False)), "carol", "k1", 422, "before the player quit"),
        ("a foreign file", b"GIF89a" + bytes(300), "carol", "k1", 422, None),
        ("another version's", other_version, "carol", "k1", 422, None),
        ("other data's", other_data, "carol", "k1", 422, None),
        ("a game longer than a day", long_game, "carol", "k1", 422, "longer than a day"),
        ("5 MiB of noise", os.urandom(5 * 1024 * 1024), "carol", "k1", 413, "4 MiB"),
        ("the same recording twice", good, "taken", "k-good", 409, "sent before"),
        ("a taken name", other_good, "taken", "k-other", 403, "another key"),
    ]


def test_bad_submissions(server, game, fixtures, folder):
    good = game.record(game_script(1, 4))
    other_good = game.record(game_script(2, 4))
    status, first = server.submit(good, "taken", "k-good")
    check(status == 201, f"a good game: {status} {first}")
    for what, recording, name, key, status, words in bad_submissions(game, fixtures, folder, good, other_good):
        got, answer = server.submit(recording, name, key)
        check(got == status, f"{what}: {got}, not {status}: {answer}")
        if words is None:  # the reader's own words, as the headless driver gives them
            words = game.refusal(recording)
            check(answer.get("error") == words, f"{what}: the error {answer} is not the reader's {words!r}")
        check(words in answer.get("error", ""), f"{what}: the error {answer} does not say {words!r}")
    check(server.json("/api/scores")["total"] == 1, "a refused submission made an entry")
    # The same recording under another name and key is still the same entry.
    check(server.submit(good, "someone", "k-else")[0] == 409, "a recording sent again under another name")


def test_names_are_kept_as_sent(server, game):
    for seed, name in ((11, "'); DROP TABLE scores;--"), (12, "<b>x</b>&amp;<script>"),
                       (13, "é" * 24), (14, "Name with spaces")):
        status, answer = server.submit(game.record(game_script(seed, 3)), name, f"key-{seed}")
        check(status == 201, f"the name {name!r}: {status} {answer}")
        check(server.json(f"/api/scores/{answer['id']}")["name"] == name, f"the name {name!r} came back otherwise")


def test_the_table(server, game):
    """Scores as the headless driver replays them, best first, equal
    scores by the earlier submission, pages by limit and offset."""
    sent = []
    for seed in range(20, 32):
        recording = game.record(game_script(seed, 2 + seed % 5))
        status, answer = server.submit(recording, f"player {seed}", f"key {seed}")
        check(status == 201, f"game {seed}: {status} {answer}")
        expected = game.replayed(recording)
        for field in ("score", "level", "cycle"):
            check(answer[field] == expected[field], f"game {seed}: {field} {answer[field]}, the replay's {expected[field]}")
        sent.append((answer["id"], answer, recording))
    table = server.json("/api/scores?limit=100")
    rows = table["scores"]
    check(table["total"] == len(rows), f"total {table['total']} for {len(rows)} rows")
    order = sorted(rows, key=lambda r: (-r["score"], r["submitted"], r["id"]))
    check([r["id"] for r in rows] == [r["id"] for r in order], f"not best first: {[(r['id'], r['score']) for r in rows]}")
    check([r["rank"] for r in rows] == list(range(1, len(rows) + 1)), "the ranks do not count from 1")
    check(len({r["score"] for r in rows}) < len(rows), "the games have no equal scores to rank by time")
    page = server.json("/api/scores?limit=5&offset=3")["scores"]
    check([r["id"] for r in page] == [r["id"] for r in rows[3:8]], "limit=5&offset=3 is not rows 4 to 8")
    for entry_id, answer, recording in sent:
        entry = server.json(f"/api/scores/{entry_id}")
        check(entry["rank"] == next(r["rank"] for r in rows if r["id"] == entry_id), f"entry {entry_id}'s rank")
        status, body = server.request("GET", f"/api/scores/{entry_id}/recording")
        check(status == 200 and body == recording, f"entry {entry_id}'s recording is not the file sent")
    for path, status in (("/api/scores/999999", 404), ("/api/scores/999999/recording", 404),
                         ("/api/scores?limit=0", 400), ("/api/scores?limit=101", 400), ("/api/scores?offset=-1", 400),
                         ("/api/scores?limit=x", 400)):
        check(server.request("GET", path)[0] == status, f"GET {path} is not {status}")
    return sent


def test_operators(binary, database, drive_c, sent):
    removed = sent[0][0]
    done = run([binary, "remove", "--database", database, str(removed)], "varnastelle-scores remove")
    check(f"removed entry {removed}" in done.stdout.decode(), f"remove said {done.stdout!r}")
    run([binary, "remove", "--database", database, str(removed)], "varnastelle-scores remove again", expect=1)
    done = run([binary, "verify", "--database", database, "--drive-c", drive_c], "varnastelle-scores verify")
    check(" 0 no longer replay" in done.stdout.decode(), f"verify said {done.stdout!r}")
    return removed


def test_verify_finds_a_changed_score(binary, database, drive_c, entry_id):
    """A score changed in the database behind the server's back."""
    import sqlite3
    with sqlite3.connect(database[len("sqlite:"):]) as db:
        db.execute("UPDATE scores SET score = score + 7 WHERE id = ?", (entry_id,))
    done = run([binary, "verify", "--database", database, "--drive-c", drive_c], "varnastelle-scores verify", expect=1)
    check(f"entry {entry_id} " in done.stdout.decode() and " 1 no longer replay" in done.stdout.decode(),
          f"verify did not name entry {entry_id}: {done.stdout!r}")


def test(binary, headless, fixtures):
    with tempfile.TemporaryDirectory() as folder:
        game = Game(headless, folder)
        database = "sqlite:" + os.path.join(folder, "scores.db")
        drive_c = os.path.dirname(headless)
        server = Server(binary, database, "--rate-limit", "0")
        try:
            test_bad_submissions(server, game, fixtures, folder)
            test_names_are_kept_as_sent(server, game)
            sent = test_the_table(server, game)
        finally:
            server.stop()
        removed = test_operators(binary, database, drive_c, sent)
        # The server opens the file again as it was left: no migration twice.
        server = Server(binary, database, "--rate-limit", "0")
        try:
            check(server.request("GET", f"/api/scores/{removed}")[0] == 404, "a removed entry is still served")
        finally:
            server.stop()
        import sqlite3
        with sqlite3.connect(database[len("sqlite:"):]) as db:
            versions = [row[0] for row in db.execute("SELECT version FROM schema_version")]
            mode = db.execute("PRAGMA journal_mode").fetchone()[0]
            keys = db.execute("SELECT COUNT(*) FROM scores WHERE key_sha256 LIKE 'key %' OR length(key_sha256) != 64").fetchone()[0]
        check(versions == [1], f"the migrations ran {versions}, not once")
        check(mode == "wal", f"the file is in {mode} mode, not WAL")
        check(keys == 0, "a key is stored as it was sent, not as its SHA-256")
        test_verify_finds_a_changed_score(binary, database, drive_c, sent[1][0])


if __name__ == "__main__":
    main(test)
