#!/usr/bin/env bash
# Full screen and back under a window manager (openbox, started here): Alt+Enter
# fills the 1600x1200 screen with the whole picture, the board and the
# panel beside it at their places scaled to 1600x1200; Alt+Enter again gives
# the 1280x960 window back with the picture at 2x, nothing cropped. The same
# for a text screen (the help pages), whose text stays crisp in full screen.
# In full screen the colour marks are sharp and right after changes drawn
# in parts. First, with no window manager to make the window full
# screen, Alt+Enter leaves the window as it is and the picture whole in it,
# both times.
source "$(dirname "$0")/xvfb_lib.sh"
source "$(dirname "$0")/board_lib.sh"
command -v openbox >/dev/null || fail "no openbox (scripts/install-deps.sh test installs it)"
start_xvfb
geometry() { xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p'; }
menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
to_the_board() {
    retry 100 menu_shown || fail "the settings menu did not appear"
    keys Escape space space space
}

# The board cell (r, c) of the fixture has colour ((r-1)*4 + c-1) mod 16,
# looked at (45c + 6, 45r + 6) of the 640x480 screen, clear of the cursor
# block; the panel's small logo has colour 15 at (500, 250) and (503, 253).
# Each is scaled to a 4:3 area of width W at (0, 0), one pixel in from the
# scaled pixel's corner.
at() { echo $(( $1 * $3 / 640 + 1 )) $(( $2 * $3 / 640 + 1 )); }  # X Y W
picture_in() {  # NAME W
    shoot "$1" || return 1
    [ "$WIDTH" = "$2" ] || return 1
    for rc in "1 1" "2 3" "4 8" "8 8" "6 2"; do
        set -- "$1" "$2" $rc
        [ "$(pixel "$1" $(at $(( 45 * $4 + 6 )) $(( 45 * $3 + 6 )) "$2"))" = "${palette[$(( (($3 - 1) * 4 + $4 - 1) % 16 ))]}" ] || return 1
    done
    [ "$(pixel "$1" $(at 500 250 "$2"))" = FFFFFF ] && [ "$(pixel "$1" $(at 503 253 "$2"))" = FFFFFF ]
}

# No window manager: the game notices that the window stayed as it was (the
# trace line "window-size-taken") and draws the picture to its real size.
VARNASTELLE_TRACE=1 start_game --drive-c "$FIXTURES/window"
to_the_board
retry 50 picture_in window 1280 || fail "the board and panel are not in the 1280x960 window"
for n in 1 2; do
    xdotool key alt+Return
    taken() { [ "$(grep -c 'varnastelle-trace window-size-taken [0-9]* 1280$' "$work/stderr")" -ge "$n" ]; }
    retry 50 taken || fail "Alt+Enter $n without a window manager: the game did not take the window's real size"
    retry 50 picture_in nowm$n 1280 || fail "Alt+Enter $n without a window manager: the picture is not all in the window (shot nowm$n.png)"
    [ "$(geometry)" = 1280x960 ] || fail "without a window manager the window became $(geometry)"
done
xdotool key Escape
wait_for_exit 10

mkdir -p "$work/home"
# openbox runs its --startup command once it has set itself up; until
# then a window that asks to be mapped stays unmapped, and cannot take the
# focus. On a loaded machine that can take seconds.
HOME="$work/home" openbox --sm-disable --startup "touch $work/openbox.ready" >"$work/openbox.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; cleanup' EXIT
wm_running() { [ -e "$work/openbox.ready" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
retry 600 wm_running || fail "openbox did not start within a minute: $(cat "$work/openbox.log")"
start_game --drive-c "$FIXTURES/window"
to_the_board
retry 50 picture_in window 1280 || fail "the board and panel are not in the 1280x960 window"
[ "$(geometry)" = 1280x960 ] || fail "the window opened at $(geometry), not 1280x960"

xdotool key alt+Return
full() { [ "$(geometry)" = 1600x1200 ] && picture_in full 1600; }
retry 100 full || fail "Alt+Enter: the window is $(geometry), the picture not all in 1600x1200 (shot full.png)"
xdotool key alt+Return
back() { [ "$(geometry)" = 1280x960 ] && picture_in back 1280; }
retry 100 back || fail "Alt+Enter again: the window is $(geometry), the picture not all in 1280x960 (shot back.png)"

# A text screen in full screen and back: the help pages' first line
# (white, from column 25) at its place, and crisp.
keys F1
help_in() {  # NAME W: cell (25, 1) lit, (24, 1) dark, in an area W wide
    shoot "$1" || return 1
    [ "$WIDTH" = "$2" ] || return 1
    local lit dark
    lit=$(convert "$SHOTS/$1.png" -crop "$(( 8 * $2 / 640 ))x$(( 16 * $2 * 3 / 4 / 400 ))+$(( 24 * 8 * $2 / 640 ))+0" +repage -format "%[fx:maxima.r]" info:)
    dark=$(convert "$SHOTS/$1.png" -crop "$(( 8 * $2 / 640 ))x$(( 16 * $2 * 3 / 4 / 400 ))+$(( 23 * 8 * $2 / 640 ))+0" +repage -format "%[fx:maxima.r]" info:)
    [ "$lit" = 1 ] && [ "$dark" = 0 ]
}
retry 50 help_in help 1280 || fail "F1 did not show the help pages in the window"
xdotool key alt+Return
retry 100 help_in helpfull 1600 || fail "the help pages are not at their place in full screen (shot helpfull.png)"
found=$(crisp helpfull) || fail "the help pages in full screen are blurred: $found"
echo "help pages in full screen: $found"
xdotool key alt+Return
retry 100 help_in helpback 1280 || fail "the help pages are not back in the 1280x960 window (shot helpback.png)"

xdotool key Escape
retry 50 picture_in after 1280 || fail "Esc did not go back to the board"
xdotool key Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the game ended with exit code $exit_code"

# The colour marks in full screen: sharp, and right after changes drawn in
# parts (a game of its own: its plantings change the board).
start_game --drive-c "$FIXTURES/window" --colour-aid
to_the_board
xdotool key alt+Return
marked() { [ "$(geometry)" = 1600x1200 ] && shoot fullmarks && [ "$WIDTH" = 1600 ] && marks_sharp fullmarks >/dev/null; }
retry 100 marked || fail "--colour-aid in full screen: the window is $(geometry); $(marks_sharp fullmarks)"
changes_drawn_whole fullchanged c Up Return Left c
xdotool key Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the game with the marks ended with exit code $exit_code"
echo PASS
