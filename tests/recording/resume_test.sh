#!/usr/bin/env bash
# Resuming a kept game through the headless driver (--resume): a game
# stopped at some point and resumed later, on a clock that reads another
# time altogether (a long break, across midnight), plays on to the same
# ticks, board, score, level, limits and cursor as the same keys played
# with no break; its file is then one recording of the whole game, which
# replays to that end; a game resumed twice too. A kept game that cannot be
# played on is refused with one line and exit code 3, and its file stays
# as it was.
#
# usage: resume_test.sh HEADLESS FIXTURES
set -uo pipefail
headless=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
run() {  # what it is, then the driver's arguments
    local what=$1
    shift
    timeout 60 "$headless" "$@" >"$work/run.out" 2>"$work/run.err"
    local code=$?
    [ "$code" = 0 ] || fail "$what: varnastelle-headless exit code $code: $(cat "$work/run.err")"
}

# The game: the first level's blocks planted now and then, with long
# waits in which the time limit (30 ticks) forces plantings, a pause and
# the help; its last line prints the whole state, as every field of it is
# what a break must not change.
cat >"$work/game.script" <<'SCRIPT'
clock 09:15:42.37
key Esc
key Space
key Space
key Space
key Right Enter
wait 6300
key Down Down Enter
wait 11000
key F10
wait 4000
key Space
wait 9700
key F1
key Esc
key Left Insert
wait 17350
key Up Right Enter
wait 5000
key Esc
SCRIPT
lines=$(wc -l <"$work/game.script")
printf 'state\n' >"$work/state.script"
cat "$work/game.script" "$work/state.script" >"$work/whole.script"
run "the game with no break" --record "$work/whole.rec" "$work/whole.script"
cp "$work/run.out" "$work/whole.out"
grep -q '"quitRequested":true' "$work/whole.out" || fail "the game with no break did not reach its quit"

# Each row: where the game breaks off (the script lines played before each
# break) and the clock the resumed run reads at its start. Each part after
# the first starts with that clock line and plays on the game's next lines.
cases=(
    "8|23:59:55.00"              # in a block's ticks, resumed just before midnight
    "13|03:00:00.00"             # in the pause, resumed hours earlier in the day
    "10 17|12:00:00.00 18:30:01.99"  # resumed twice
)
for row in "${cases[@]}"; do
    IFS='|' read -r breaks clocks <<<"$row"
    read -ra at <<<"$breaks"
    read -ra clock <<<"$clocks"
    name="break after line ${breaks// /, }"
    rm -f "$work/kept.rec"
    head -n "${at[0]}" "$work/game.script" >"$work/part.script"
    run "$name: the first part" --record "$work/kept.rec" "$work/part.script"
    for i in "${!clock[@]}"; do
        from=$(( at[i] + 1 ))
        to=${at[i + 1]:-$lines}
        { echo "clock ${clock[i]}"; sed -n "${from},${to}p" "$work/game.script"; } >"$work/part.script"
        [ "$to" = "$lines" ] && cat "$work/state.script" >>"$work/part.script"
        run "$name: resumed at ${clock[i]}" --resume "$work/kept.rec" "$work/part.script"
    done
    diff "$work/whole.out" "$work/run.out" >"$work/diff" ||
        { fail "$name: the resumed game ends elsewhere than the game with no break:"; cat "$work/diff"; }
    run "$name: the kept file replayed" --replay "$work/kept.rec" "$work/state.script"
    diff "$work/whole.out" "$work/run.out" >"$work/diff" ||
        { fail "$name: the kept file does not replay to the game's end:"; cat "$work/diff"; }
done

# Kept games that cannot be played on: one line, exit code 3, the file as
# it was (the window then puts it aside).
refused() {  # NAME FILE EXPECTED-PART-OF-THE-MESSAGE [DRIVE-C]
    local args=()
    [ -n "${4:-}" ] && args=(--drive-c "$4")
    cp "$2" "$work/before.rec"
    timeout 60 "$headless" "${args[@]}" --resume "$2" "$work/whole.script" >"$work/bad.out" 2>"$work/bad.err"
    local code=$?
    [ "$code" = 3 ] || fail "$1: exit code $code, not 3"
    [ "$(wc -l <"$work/bad.err")" = 1 ] || { fail "$1: not one line on stderr:"; cat "$work/bad.err"; }
    grep -qF -- "$3" "$work/bad.err" || fail "$1: stderr lacks \"$3\": $(cat "$work/bad.err")"
    cmp -s "$work/before.rec" "$2" || fail "$1: the kept file was changed"
}
size=$(stat -c %s "$work/whole.rec")
body=$(head -n 5 "$work/whole.rec" | wc -c)
cp "$work/whole.rec" "$work/flipped.rec"
printf '\x99' | dd of="$work/flipped.rec" bs=1 seek=$(( body + 3 )) conv=notrunc status=none
refused "a damaged kept game" "$work/flipped.rec" "do not match their check"
refused "one of other level files" "$work/whole.rec" "other level files or another logo" "$fixtures/play"
sed '2s/^version .*/version 0.9.0/' "$work/whole.rec" >"$work/version.rec"
refused "one of another version" "$work/version.rec" "do not match their check"
printf 'VARNASTELLE RECORDING 1\nversion %s\ndata-path c:\\varna\\\ndata-checksum %s\n\n\x04\x01\x1b' \
    "$(sed -n 's/^version //p' "$work/whole.rec")" "$(sed -n 's/^data-checksum //p' "$work/whole.rec")" \
    >"$work/other.rec"
refused "one of another game, found on the way" "$work/other.rec" "does not fit this game"
echo "the whole game: $size bytes"

[ "$failed" = 0 ] && echo PASS
exit "$failed"
