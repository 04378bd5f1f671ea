#!/usr/bin/env bash
# The instructions the headless driver runs for a fixed game, the whole
# process from its first instruction to its exit (valgrind's callgrind, its
# total "Ir"), printed as one number. Instruction counts, unlike times, do
# not move with the machine's load, so two builds compare on a busy
# machine too; compare builds of one build type (RelWithDebInfo, say).
#
# usage: count_headless_instructions.sh HEADLESS [SCRIPT]
#   SCRIPT defaults to twenty_plantings.script beside this file, played
#   on bench/drive-c (the game's own data). The driver's output must be the
#   one checked in beside the script (SCRIPT with .out for .script), or
#   nothing is counted: the figure is that game's and no other's.
#   TIMEOUT=SECONDS bounds the run under valgrind (default 240).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 HEADLESS [SCRIPT]" >&2; exit 2; }
headless=$(realpath "$1")
script=$(realpath "${2:-$here/twenty_plantings.script}")
expected=${script%.script}.out
command -v valgrind >/dev/null || { echo "$0: valgrind is not installed" >&2; exit 2; }
[ -x "$headless" ] || { echo "$0: $headless is not a program" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# In a folder of its own: the game writes nothing, but a run is kept apart.
status=0
(cd "$work" && timeout "${TIMEOUT:-240}" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    --log-file="$work/valgrind.log" "$headless" --drive-c "$here/drive-c" "$script" >"$work/game.out" 2>&1) ||
    status=$?
[ "$status" = 0 ] || { echo "$0: valgrind on $headless ended with $status (124: out of time)" >&2; cat "$work/valgrind.log" >&2; exit 1; }
if [ -f "$expected" ] && ! cmp -s "$expected" "$work/game.out"; then
    echo "$0: the game did not play as $expected has it:" >&2
    diff "$expected" "$work/game.out" >&2 || true
    exit 1
fi
total=$(sed -n 's/^totals: *\([0-9][0-9]*\).*/\1/p' "$work/callgrind.out")
[ -n "$total" ] || { echo "$0: no total in callgrind's output" >&2; exit 1; }
echo "$total"
