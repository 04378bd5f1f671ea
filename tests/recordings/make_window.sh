#!/usr/bin/env bash
# Makes the window's recordings of the corpus: the real varnastelle under
# Xvfb, recorded with --record while xdotool plays it, on the shipped data.
# - window_game: the sound on, moves, plantings, the help, the census, the
#   pause (F10) and Esc to the farewell;
# - window_closed: moves and plantings, then the help, where the window is
#   closed: the recording ends there.
# Then each NAME.out is the headless replay's final state and screen.
# Run by hand, once; check every .out before committing it.
#
# usage: VARNASTELLE=build/varnastelle HEADLESS=build/varnastelle-headless \
#        CLOSE_WINDOW=build/tests/window/varna_close_window FIXTURES=tests/fixtures \
#        SHOTS=/tmp/shots tests/recordings/make_window.sh CORPUS
corpus=$(cd "${1:?the corpus folder}" && pwd)
. "$(dirname "$0")/../window/xvfb_lib.sh"
: "${HEADLESS:?path of varnastelle-headless}" "${CLOSE_WINDOW:?path of the close_window helper}"

start_xvfb
# Level 0 of the shipped data: rows 1 and 2 blue, 0 and 3 black.
board_visible() {
    [ "$(graphics_pixel "$1" $(( 45 * 5 + 4 )) $(( 45 * 1 + 4 )))" = "${palette[1]}" ] ||
        [ "$(graphics_pixel "$1" $(( 45 * 6 + 4 )) $(( 45 * 2 + 4 )))" = "${palette[1]}" ]
}
help_and_census() {
    keys F1
    retry 50 in_text help || fail "F1 did not open the help"
    keys Next Down Escape
    retry 50 in_play back || fail "the help did not return to play"
    keys F5
    retry 50 in_text census || fail "F5 did not open the census"
    keys Return
    retry 50 in_play back2 || fail "the census did not return to play"
}

start_game --record "$work/window_game.rec"
to_play
keys s Right Right Down Return Left Return Up KP_Home Insert
help_and_census
keys F10
sleep 2
keys Right
keys Down Down Return KP_End Return
sleep 1
keys Escape
wait_for_exit 20
[ "$exit_code" = 0 ] || fail "the recorded game ended with exit code $exit_code"

start_game --record "$work/window_closed.rec"
to_play
keys Left Down Return Right Right Insert
keys F1
retry 50 in_text help2 || fail "F1 did not open the help"
sleep 1
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "closing the window gave exit code $exit_code"

for name in window_game window_closed; do
    cp "$work/$name.rec" "$corpus/$name.rec"
    "$HEADLESS" --replay "$corpus/$name.rec" "$corpus/final.script" >"$corpus/$name.out" ||
        fail "the headless replay of $name failed"
    echo "$name: $(stat -c %s "$corpus/$name.rec") bytes, $(tail -n 1 "$corpus/$name.out")"
done
