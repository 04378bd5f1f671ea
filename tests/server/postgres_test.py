#!/usr/bin/env python3
"""The server on a real PostgreSQL: a throwaway cluster made by Debian's
pg_virtualenv, which runs this with PGHOST, PGPORT, PGUSER, PGPASSWORD and
PGDATABASE set. Two servers that start together migrate once and share
one table; a name or a recording sent to both at once is taken once; and
kill -9 in a burst loses no answered submission."""

import json
import os
import subprocess
import tempfile
import threading

from kill9_test import burst_and_kill
from server_lib import Game, Server, check, game_script, main, run


def psql(query):
    return run(["psql", "-tA", "-c", query], "psql").stdout.decode().split()


def both_at_once(calls):
    results = [None] * len(calls)

    def one(i):
        results[i] = calls[i]()

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(calls))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=120)
    return results


def test_two_servers(binary, database, game):
    # Both start together: the advisory lock lets one migrate.
    a, b = both_at_once([lambda: Server(binary, database, "--rate-limit", "0"),
                         lambda: Server(binary, database, "--rate-limit", "0")])
    try:
        check(psql("SELECT version FROM schema_version ORDER BY version") == ["1"], "the migration did not run once")
        for seed, first, second in ((200, a, b), (201, b, a), (202, a, b)):
            status, answer = first.submit(game.record(game_script(seed, 3)), f"pg {seed}", f"key {seed}")
            check(status == 201, f"game {seed}: {status} {answer}")
            check(second.json(f"/api/scores/{answer['id']}")["score"] == answer["score"],
                  f"the other server does not show entry {answer['id']}")
        check(a.json("/api/scores?limit=100") == b.json("/api/scores?limit=100"), "the two servers show other tables")
        same = game.record(game_script(203, 3))
        statuses = sorted(s for s, _ in both_at_once([lambda: a.submit(same, "twice", "k1"),
                                                      lambda: b.submit(same, "twice", "k1")]))
        check(statuses == [201, 409], f"one recording sent to both at once: {statuses}")
        one, other = game.record(game_script(204, 3)), game.record(game_script(205, 3))
        statuses = sorted(s for s, _ in both_at_once([lambda: a.submit(one, "contested", "k-a"),
                                                      lambda: b.submit(other, "contested", "k-b")]))
        check(statuses == [201, 403], f"one name from two keys at once: {statuses}")
        check(psql("SELECT COUNT(*) FROM scores WHERE key_sha256 IN ('k-a', 'k-b', 'k1')") == ["0"],
              "a key is stored as it was sent")
    finally:
        a.stop()
        b.stop()
    test_operators(binary, database)


def test_operators(binary, database):
    """remove and verify on PostgreSQL; verify names a score changed behind
    the server's back."""
    ids = psql("SELECT id FROM scores ORDER BY id")
    done = run([binary, "remove", "--database", database, ids[0]], "varnastelle-scores remove")
    check(f"removed entry {ids[0]}" in done.stdout.decode(), f"remove said {done.stdout!r}")
    check(psql(f"SELECT COUNT(*) FROM scores WHERE id = {int(ids[0])}") == ["0"], "the removed entry is still there")
    done = run([binary, "verify", "--database", database], "varnastelle-scores verify")
    check(f"{len(ids) - 1} entries replayed, 0 no longer" in done.stdout.decode(), f"verify said {done.stdout!r}")
    psql(f"UPDATE scores SET level = level + 1 WHERE id = {int(ids[1])}")
    done = run([binary, "verify", "--database", database], "varnastelle-scores verify", expect=1)
    check(f"entry {ids[1]} " in done.stdout.decode() and ", 1 no longer" in done.stdout.decode(),
          f"verify did not name entry {ids[1]}: {done.stdout!r}")
    psql(f"UPDATE scores SET level = level - 1 WHERE id = {int(ids[1])}")


def test(binary, headless):
    for variable in ("PGHOST", "PGPORT", "PGUSER", "PGDATABASE"):
        check(os.environ.get(variable), f"{variable} is not set: run this under pg_virtualenv")
    # The password stays in the environment (libpq reads PGPASSWORD), out of
    # the command line.
    database = "postgresql://{}@{}:{}/{}".format(os.environ["PGUSER"], os.environ["PGHOST"], os.environ["PGPORT"],
                                                 os.environ["PGDATABASE"])
    with tempfile.TemporaryDirectory() as folder:
        game = Game(headless, folder)
        test_two_servers(binary, database, game)
        burst_and_kill(binary, database, game, 300)


if __name__ == "__main__":
    main(test)
