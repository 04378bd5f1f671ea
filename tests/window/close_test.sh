#!/usr/bin/env bash
# Closing the window ends the game at once with exit code 0, from any
# screen: here from the pause, whose flicker keeps the game busy drawing
# (the message changes colour as fast as the loop runs), and from the
# settings menu, which waits for a key.
. "$(dirname "$0")/xvfb_lib.sh"
: "${CLOSE_WINDOW:?path of the close_window helper}"

start_xvfb
start_game --drive-c "$FIXTURES/window"
in_play() { shoot play && [ "$(graphics_pixel play 94 94)" = "${palette[5]}" ]; }  # cell (2, 2)
keys Escape space space space
retry 50 in_play || fail "the game did not reach the board"
keys d
# The pause message at (300, 150), drawn in ever new colours: two shots a
# moment apart differ there.
paused() { shoot pause1 && [ "$(graphics_pixel pause1 94 94)" = 000000 ]; }
retry 30 paused || fail "D did not pause the game"
message_colours() {
    convert "$SHOTS/$1.png" -crop 336x16+600+300 +repage -unique-colors txt:- | tail -n +2 | md5sum
}
flickers() { shoot pause2 && [ "$(message_colours pause1)" != "$(message_colours pause2)" ]; }
retry 20 flickers || fail "the pause message does not flicker"
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 5
[ "$exit_code" = 0 ] || fail "closing the window in the pause gave exit code $exit_code, not 0"

start_game --drive-c "$FIXTURES/window"
menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
retry 100 menu_shown || fail "the settings menu did not appear"
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 5
[ "$exit_code" = 0 ] || fail "closing the window at the menu gave exit code $exit_code, not 0"
echo PASS
