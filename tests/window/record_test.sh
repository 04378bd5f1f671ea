#!/usr/bin/env bash
# Recordings made in the window and played back headless. Two games, both
# recorded with --record while xdotool plays them:
# - moves, plantings, the help and the census, then Esc: the headless
#   replay reaches the same end, and its text screen is the farewell the
#   window left on standard output;
# - the same into the help, where Print Screen saves the window's screen
#   and the window is closed: the replay stops there, and its last screen
#   is the window's, pixel for pixel (but for the blinking cursor).
# Then the second recording plays in the window (--play), where Space
# pauses it, F12 puts the colour marks on (a key of the window's own, which
# never reaches the game: the playback keeps to the recording), Space goes
# on and Esc stops. Last, a game recorded onto a disk that fills up: the
# window plays on and says so.
. "$(dirname "$0")/xvfb_lib.sh"
. "$(dirname "$0")/board_lib.sh"
: "${HEADLESS:?path of varnastelle-headless}" "${CLOSE_WINDOW:?path of the close_window helper}"

start_xvfb
drive=$FIXTURES/window
cell_colour() { graphics_pixel "$1" $(( 45 * $3 + 4 )) $(( 45 * $2 + 4 )); }
# The board of tests/fixtures/window: cell (2, 2) is colour 5, (2, 3) 6 (one
# of them may be under the cursor block).
board_visible() { [ "$(cell_colour "$1" 2 2)" = "${palette[5]}" ] || [ "$(cell_colour "$1" 2 3)" = "${palette[6]}" ]; }
moves_and_help() {
    keys Right Right Down Return s Left Return Up KP_Home
    keys F1
    retry 50 in_text help || fail "F1 did not open the help"
    keys Next Escape
    retry 50 in_play back || fail "the help did not return to play"
    keys F5
    retry 50 in_text census || fail "F5 did not open the census"
    keys Return
    retry 50 in_play back2 || fail "the census did not return to play"
}

# 1: a whole game, recorded to its quit.
start_game --drive-c "$drive" --record "$work/quit.rec"
to_play
moves_and_help
keys Escape
wait_for_exit 20
[ "$exit_code" = 0 ] || fail "the recorded game ended with exit code $exit_code"
printf 'state\nscreen\n' >"$work/final.script"
"$HEADLESS" --drive-c "$drive" --replay "$work/quit.rec" "$work/final.script" >"$work/replay.out" 2>"$work/replay.err" ||
    fail "the replay failed: $(cat "$work/replay.err")"
[ "$(tail -n 1 "$work/replay.out")" = "exit 0" ] || fail "the replay did not end with the game's quit"
grep -q '"quitRequested":true' "$work/replay.out" || fail "the replay's final state has no quit"
grep -q '"soundOn":true' "$work/replay.out" || fail "the replay lost the S that switched the sound on"
grep -q '"turnsUsed":3' "$work/replay.out" || fail "the replay did not plant twice: $(head -n 1 "$work/replay.out")"
# The replay's screen rows, to the last one with text, are the farewell on
# the window's standard output.
sed -n '/^--- screen$/,/^---$/p' "$work/replay.out" | sed '1d;$d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' \
    >"$work/replay-screen.txt"
diff "$work/replay-screen.txt" "$work/stdout" || fail "the replay's last screen is not the window's farewell"
cp "$work/quit.rec" "$SHOTS/quit.rec"
echo "a recording of a short game: $(stat -c %s "$work/quit.rec") bytes"

# 2: into the help, a shot, and the window closed.
start_game --drive-c "$drive" --record "$work/help.rec"
to_play
moves_and_help
keys F1
retry 50 in_text help2 || fail "F1 did not open the help the second time"
# The help stays for a few seconds of the recording, so that its playback
# below shows it for that long however slowly its shots come.
sleep 4
keys Print
# The line on standard output comes once the picture is written whole.
saved() { grep -q "screen saved as varnastelle-" "$work/stdout" && ls "$work"/varnastelle-*.png >/dev/null 2>&1; }
retry 100 saved || fail "Print Screen saved no picture"
window_shot=$(ls "$work"/varnastelle-*.png | head -n 1)
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "closing the window gave exit code $exit_code"
printf 'state\nshot %s\n' "$work/replayed.png" >"$work/shot.script"
"$HEADLESS" --drive-c "$drive" --replay "$work/help.rec" "$work/shot.script" >"$work/replay2.out" 2>"$work/replay2.err" ||
    fail "the second replay failed: $(cat "$work/replay2.err")"
[ "$(tail -n 1 "$work/replay2.out")" = "end of recording" ] || fail "the second replay did not stop where the window closed"
cp "$window_shot" "$SHOTS/window-help.png"
cp "$work/replayed.png" "$SHOTS/replayed-help.png"
# Any pixels that differ are the cursor's: all within one 8x16 cell.
differing=$(compare -metric AE "$window_shot" "$work/replayed.png" null: 2>&1) || true
if [ "$differing" != 0 ]; then
    box=$(convert "$window_shot" "$work/replayed.png" -compose difference -composite -threshold 0 -format %@ info:)
    width=${box%%x*} rest=${box#*x} height=${rest%%+*}
    [ "$width" -le 8 ] && [ "$height" -le 16 ] ||
        fail "the replay's last screen differs from the window's in $differing pixels ($box)"
fi

# 3: the recording played in the window: it reaches the help, and Esc
# stops it (the keys never reach the game: the help would take Esc). The
# recording ends by closing the window after 4 s in the help, and the
# playback shows that help as long before it closes the window too: it is
# paused as soon as a shot shows a text screen, so that what is looked at
# stays on screen.
# The title says it is a playback, at what speed, and when it is paused.
WINDOW_TITLE='^Varnastelle - playback' start_game --drive-c "$drive" --play "$work/help.rec"
title_is() { [ "$(timeout 5 xdotool getwindowname "$WIN")" = "Varnastelle - $1" ]; }
retry 50 title_is "playback at 1×" || fail "the playback's title: $(timeout 5 xdotool getwindowname "$WIN")"
retry 150 in_play replay-play || fail "the playback did not reach the board"
# Paused (Space), so that the board stays while it is looked at.
xdotool key space F12
retry 50 title_is "playback at 1×, paused" || fail "the paused playback's title: $(timeout 5 xdotool getwindowname "$WIN")"
xdotool key plus
retry 50 title_is "playback at 2×, paused" || fail "the title after +: $(timeout 5 xdotool getwindowname "$WIN")"
xdotool key minus
retry 50 title_is "playback at 1×, paused" || fail "the title after -: $(timeout 5 xdotool getwindowname "$WIN")"
marked() { shoot replay-marks && marks_sharp replay-marks >/dev/null; }
retry 150 marked || fail "F12 in the playback put no marks on the board"
xdotool key space
retry 50 title_is "playback at 1×" || fail "the resumed playback's title: $(timeout 5 xdotool getwindowname "$WIN")"
deadline=$(( SECONDS + 200 ))
until in_text replay-help; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the playback showed no text screen in 200 s"
done
xdotool key space
grep -qx 'colour-aid = on' "$work/home/.config/varnastelle/settings" || fail "F12 in the playback was not kept"
keys Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "Esc in the playback gave exit code $exit_code"

# 4: a disk that fills up in the middle of the game (a file size limit of
# a kilobyte, whose writes past it fail as a full disk's do): the window
# plays on and says so, on standard error and in its title bar, and the
# recording keeps the game up to its last flush, whole: it replays as a
# game cut short.
printf '#!/bin/sh\ntrap "" XFSZ\nulimit -f 1\nexec "%s" "$@"\n' "$VARNASTELLE" >"$work/full-disk.sh"
chmod +x "$work/full-disk.sh"
window=$VARNASTELLE
VARNASTELLE=$work/full-disk.sh start_game --drive-c "$drive" --record "$work/full.rec"
VARNASTELLE=$window
to_play
title_says_so() { timeout 5 xdotool getwindowname "$WIN" | grep -q "cannot write the recording"; }
deadline=$(( SECONDS + 120 ))
until title_says_so; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no word of the full disk in the title in 120 s: $(timeout 5 xdotool getwindowname "$WIN")"
    game_running || fail "the game ended on the full disk: $(cat "$work/stderr")"
    xdotool key Right Left Down Up
done
echo "title: $(timeout 5 xdotool getwindowname "$WIN")"
grep -q "^varnastelle: cannot write the recording $work/full.rec: File too large" "$work/stderr" ||
    fail "standard error does not say the recording stopped: $(cat "$work/stderr")"
keys F1
retry 50 in_text full-help || fail "the game did not play on after the recording stopped"
keys Escape
retry 50 in_play full-back || fail "the help did not return to play"
keys Escape
wait_for_exit 20
[ "$exit_code" = 0 ] || fail "the game on a full disk ended with exit code $exit_code"
[ "$(grep -c "cannot write the recording" "$work/stderr")" = 1 ] || fail "the full disk was not said once: $(cat "$work/stderr")"
[ "$(stat -c %s "$work/full.rec")" -le 1024 ] || fail "the recording is larger than the disk had room for"
code=0
"$HEADLESS" --drive-c "$drive" --replay "$work/full.rec" "$work/final.script" >"$work/full.out" 2>"$work/full.err" ||
    code=$?
[ "$code" = 3 ] && grep -q "stops before the game's end (it was cut short)" "$work/full.err" ||
    fail "the recording of the full disk does not replay as a game cut short (exit $code): $(cat "$work/full.err")"
echo PASS
