# Shared by the hostile-input tests: each row runs one of the game's
# programs on a file made to hurt it (huge, endless, special, damaged),
# and the program must give its one-line error, with the exit code the row
# names, within a small memory and a short time:
#   hostile NAME EXIT REGEX COMMAND...
# runs COMMAND with standard input from /dev/null, under a 256 MiB
# address space (ulimit -v) and a 2 s deadline; its standard error must be
# one line matching REGEX (an extended regular expression; "" for none at
# all). Built with the sanitizers, whose shadow memory needs more address
# space than that, the bound is ASan's own: hard_rss_limit_mb=256, and the
# deadline is 20 s. Source it; finish with hostile_summary.
# WORK is a folder of the test's own, removed at the end.
set -euo pipefail
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
hostile_passed=0
hostile_failed=()

hostile() {
    local name=$1 want_exit=$2 want=$3
    shift 3
    local status=0 seconds=2
    if [ -n "${VARNA_SANITIZED:-}" ]; then
        seconds=20
        ASAN_OPTIONS=${ASAN_OPTIONS:-}:hard_rss_limit_mb=256:allocator_may_return_null=0 \
            timeout -k 1 "$seconds" "$@" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    else
        (ulimit -v 262144 && exec timeout -k 1 "$seconds" "$@") </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    fi
    local lines why=
    lines=$(wc -l <"$WORK/err")
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        why="did not end within $seconds s"
    elif [ "$status" != "$want_exit" ]; then
        why="exit $status, not $want_exit"
    elif [ -z "$want" ] && [ -s "$WORK/err" ]; then
        why="standard error is not empty"
    elif [ -n "$want" ] && { [ "$lines" != 1 ] || ! grep -Eq -- "$want" "$WORK/err"; }; then
        why="standard error is not one line matching /$want/"
    fi
    if [ -z "$why" ]; then
        hostile_passed=$(( hostile_passed + 1 ))
        echo "ok   $name: $(head -c 300 "$WORK/err" | head -n 1)"
    else
        hostile_failed+=("$name")
        echo "FAIL $name: $why; standard error ($lines lines):"
        head -c 2000 "$WORK/err" | sed 's/^/    /'
    fi
}

hostile_summary() {
    echo "${hostile_passed} passed, ${#hostile_failed[@]} failed${hostile_failed:+: ${hostile_failed[*]}}"
    [ ${#hostile_failed[@]} = 0 ]
}
