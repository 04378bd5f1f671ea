#!/usr/bin/env bash
# Recordings through the headless driver: a game recorded while a script
# plays it replays to the same final state, screen and picture; a game cut
# off by its player replays to where it stopped; and every kind of bad
# recording is refused with one line on standard error and exit code 3.
#
# usage: recording_test.sh HEADLESS FIXTURES OUTPUT_DIR
set -uo pipefail
headless=$1 fixtures=$2 out=$3/recording
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A short game: the menu, the title, moves, plantings with sound, the help
# and the census, then Esc; what is printed after Esc is the final state.
cat >"$work/game.script" <<'SCRIPT'
clock 21:47:13.52
key Esc
wait 300
key Space
wait 300
key Space
wait 300
key Space
wait 1200
key s Right Right Down Enter
wait 2000
key F1
key PgDn Esc
key F5
wait 100
key Enter
wait 700
key c Home Insert Up Up Left
wait 3000
key Esc
state
screen
pixel 94 94
mode
shot final-recorded.png
SCRIPT
printf 'state\nscreen\npixel 94 94\nmode\nshot final-replayed.png\n' >"$work/final.script"

(cd "$out" && "$headless" --record "$work/game.rec" "$work/game.script") >"$work/recorded.out" 2>"$work/recorded.err"
[ $? = 0 ] || fail "the recorded game did not end with exit code 0: $(cat "$work/recorded.err")"
(cd "$out" && "$headless" --replay "$work/game.rec" "$work/final.script") >"$work/replayed.out" 2>"$work/replayed.err"
[ $? = 0 ] || fail "the replay did not end with exit code 0: $(cat "$work/replayed.err")"
diff "$work/recorded.out" "$work/replayed.out" >"$work/diff" || { fail "the replay ends elsewhere than the game:"; cat "$work/diff"; }
grep -q '"quitRequested":true' "$work/replayed.out" || fail "the replay did not reach the quit"
cmp -s "$out/final-recorded.png" "$out/final-replayed.png" || fail "the replay's last picture differs from the game's"
cp "$work/game.rec" "$out/game.rec"
echo "a short game: $(stat -c %s "$work/game.rec") bytes"

# A game its player stopped (the script runs out as a window is closed):
# the replay stops there too, with the same state.
head -n 13 "$work/game.script" >"$work/cut.script"
printf 'state\n' >>"$work/cut.script"
"$headless" --record "$work/cut.rec" "$work/cut.script" >"$work/cut.out" 2>&1
"$headless" --replay "$work/cut.rec" "$work/final.script" >"$work/cut-replayed.out" 2>&1
code=$?
[ "$code" = 0 ] || fail "a stopped game's replay gave exit code $code"
[ "$(tail -n 1 "$work/cut-replayed.out")" = "end of recording" ] || fail "a stopped game's replay does not say so"
[ "$(head -n 1 "$work/cut.out" | cut -c1-60)" = "$(head -n 1 "$work/cut-replayed.out" | cut -c1-60)" ] ||
    fail "a stopped game's replay is not where the game stopped"

# Recordings of the first format, as players keep them: each replays to the
# final state it was made with (tests/fixtures/recordings/README.md).
for name in v1_game v1_stopped; do
    timeout 60 "$headless" --replay "$fixtures/recordings/$name.rec" "$fixtures/recordings/final.script" \
        >"$work/$name.out" 2>"$work/$name.err"
    code=$?
    [ "$code" = 0 ] || fail "the first format's $name.rec: exit code $code: $(cat "$work/$name.err")"
    diff "$fixtures/recordings/$name.out" "$work/$name.out" >"$work/diff" ||
        { fail "the first format's $name.rec ends elsewhere than it did:"; cat "$work/diff"; }
done

# Bad recordings: each gives one line on stderr and exit code 3, at once.
size=$(stat -c %s "$work/game.rec")
body=$(head -n 5 "$work/game.rec" | wc -c)  # four header lines and a blank one
bad() {  # NAME FILE EXPECTED-PART-OF-THE-MESSAGE [DRIVE-C]
    local args=()
    [ -n "${4:-}" ] && args=(--drive-c "$4")
    timeout 60 "$headless" "${args[@]}" --replay "$2" "$work/final.script" >"$work/bad.out" 2>"$work/bad.err"
    local code=$?
    [ "$code" = 3 ] || fail "$1: exit code $code, not 3"
    [ "$(wc -l <"$work/bad.err")" = 1 ] || { fail "$1: not one line on stderr:"; cat "$work/bad.err"; }
    grep -qF -- "$3" "$work/bad.err" || fail "$1: stderr lacks \"$3\": $(cat "$work/bad.err")"
}
head -c $(( size / 2 )) "$work/game.rec" >"$work/half.rec"
bad "cut in half" "$work/half.rec" "cut"
head -c "$body" "$work/game.rec" >"$work/header.rec"
bad "nothing after its header" "$work/header.rec" "stops before the game's end"
head -c 40 "$work/game.rec" >"$work/in-header.rec"
bad "cut in its header" "$work/in-header.rec" "cut off in its header"
cp "$work/game.rec" "$work/flipped.rec"
printf '\x99' | dd of="$work/flipped.rec" bs=1 seek="$body" conv=notrunc status=none
bad "a corrupted record" "$work/flipped.rec" "unknown record 0x99"
cp "$fixtures/../../data/tarn.gfx" "$work/foreign.rec"
bad "a foreign file" "$work/foreign.rec" "not a Varnastelle recording"
# A header changed by hand no longer matches its check; a recording made
# with another version is refused for that (one of the first format, which
# has no checks, made by hand).
sed '2s/^version .*/version 0.9.0/' "$work/game.rec" >"$work/edited.rec"
bad "a header changed by hand" "$work/edited.rec" "bytes 0 to $(( body - 1 )) do not match their check (at byte $body)"
printf 'VARNASTELLE RECORDING 1\nversion 0.9.0\ndata-path c:\\varna\\\ndata-checksum %s\n\n\x04\x01\x1b' \
    "$(sed -n 's/^data-checksum //p' "$work/game.rec")" >"$work/version.rec"
bad "another version" "$work/version.rec" "made with Varnastelle 0.9.0"
sed '1s/ 2$/ 3/' "$work/game.rec" >"$work/format.rec"
bad "another format" "$work/format.rec" "another format (3)"
bad "other level files" "$work/game.rec" "other level files or another logo" "$fixtures/play"
bad "no such file" "$work/none.rec" "cannot read"
# A recording of another game: its keys do not fit this one's start.
printf 'VARNASTELLE RECORDING 1\nversion %s\ndata-path c:\\varna\\\ndata-checksum %s\n\n\x04\x01\x1b' \
    "$(sed -n 's/^version //p' "$work/game.rec")" "$(sed -n 's/^data-checksum //p' "$work/game.rec")" >"$work/other.rec"
bad "another game" "$work/other.rec" "does not fit this game"

[ "$failed" = 0 ] && echo PASS
exit "$failed"
