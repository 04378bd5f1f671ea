#!/usr/bin/env bash
# The window's options that need no window: --help, --version, and the
# usage errors (exit code 2, usage on stderr, nothing on stdout); and the
# message when there is no display at all.
set -uo pipefail
game=$1 version=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0
matches() {  # FILE PATTERN: "empty" wants an empty file
    if [ "$2" = empty ]; then [ ! -s "$1" ]; else grep -qE -- "$2" "$1"; fi
}
check() {  # WHAT EXPECTED-CODE STDOUT-PATTERN STDERR-PATTERN -- ARGS...
    local what=$1 code=$2 stdout_pattern=$3 stderr_pattern=$4; shift 5
    ${guard:-} "$game" "$@" >"$out" 2>"$err" </dev/null
    local got=$?
    if [ "$got" != "$code" ]; then echo "FAIL $what: exit code $got, not $code"; failed=1; fi
    matches "$out" "$stdout_pattern" || { echo "FAIL $what: stdout is not /$stdout_pattern/:"; cat "$out"; failed=1; }
    matches "$err" "$stderr_pattern" || { echo "FAIL $what: stderr is not /$stderr_pattern/:"; cat "$err"; failed=1; }
}
check "--version" 0 "^varnastelle ${version//./\\.}\$" empty -- --version
[ "$(wc -l <"$out")" = 1 ] || { echo "FAIL --version: more than one line"; failed=1; }
check "--help" 0 "--drive-c DIR" empty -- --help
for option in --fullscreen "--scale N" --colour-aid --drive-c --version; do
    grep -q -- "${option%% *}" "$out" || { echo "FAIL --help does not mention $option"; failed=1; }
done
check "unknown option" 2 empty "unknown option '--bogus'" -- --bogus
grep -q "^Usage: varnastelle" "$err" || { echo "FAIL unknown option: no usage on stderr"; failed=1; }
for scale in 0 9 x 2x -1 ""; do
    check "--scale '$scale'" 2 empty "--scale takes a whole number from 1 to 8" -- --scale "$scale"
done
check "--scale without a value" 2 empty "--scale needs a value" -- --scale
check "--drive-c without a value" 2 empty "--drive-c needs a value" -- --drive-c
check "--drive-c empty" 2 empty "--drive-c needs a folder" -- --drive-c ""
check "an argument" 2 empty "unexpected argument 'level3'" -- level3
check "help wins over what follows" 0 "^Usage" empty -- --help --bogus
# Recordings are judged before any window opens: one that cannot be
# written, or read, or that is no recording, is a one-line error.
check "--record into a missing folder" 1 empty "^varnastelle: cannot write the recording /nonexistent/x.rec" -- --record /nonexistent/x.rec
check "--play of no file" 3 empty "^varnastelle: /nonexistent/x.rec: cannot read" -- --play /nonexistent/x.rec
check "--play of a picture" 3 empty "not a Varnastelle recording" -- --play "$(dirname "$0")/../../data/tarn.gfx"
check "--record and --play" 2 empty "one at a time" -- --record a.rec --play b.rec
# No display to open the window on: a clear message and exit code 1, both
# when the X driver is asked for by name and when SDL is left to choose (it
# would fall back to a driver that shows nothing, and the game would wait
# for keys that can never come). timeout stands guard against a hang.
home=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$home"' EXIT
(unset DISPLAY WAYLAND_DISPLAY; export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME=$home
 check "no display, X asked for" 1 empty "^varnastelle: cannot start SDL video" --; exit "$failed") || failed=1
guard="timeout 20"
(unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; export SDL_AUDIODRIVER=dummy HOME=$home XDG_RUNTIME_DIR=$home
 started=$(date +%s%N)
 check "no display at all" 1 empty "^varnastelle: no display to open a window on" --
 [ "$(wc -l <"$err")" = 1 ] || { echo "FAIL no display at all: more than one line on stderr:"; cat "$err"; failed=1; }
 echo "with no display the game ended after $(( ($(date +%s%N) - started) / 1000000 )) ms"
 exit "$failed") || failed=1
[ "$failed" = 0 ] && echo PASS
exit "$failed"
