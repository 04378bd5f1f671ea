#!/usr/bin/env bash
# The window's own handling: --scale 1 opens it at 640x480; dragged to
# another 4:3 size the board fills it in proportion; drawn into a window of
# another shape it keeps 4:3 between black bars; Print Screen leaves a PNG
# of the screen in the current folder and gives the game no key. (Alt+Enter
# is left out: full screen needs a window manager, and the test's X server
# has none.)
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
start_game --scale 1 --drive-c "$FIXTURES/window"

geometry() { xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p'; }
[ "$(geometry)" = 640x480 ] || fail "--scale 1 opened the window at $(geometry)"
menu_shown() { shoot menu && [ "$(pixel menu 2 4)" != 000000 -o "$(pixel menu 3 6)" != 000000 ]; }
retry 100 menu_shown || fail "the settings menu did not appear"
keys Escape space space space

# The board cell (r, c) of the fixture has colour ((r-1)*4 + c-1) mod 16.
# It is looked at (45c + 6, 45r + 6) of the 640x480 screen, scaled to the
# area: inside the cell's fill, clear of its outline and of the cursor
# block, which may stand on any cell (from 10 pixels in).
cell_in() {  # NAME AREA_X AREA_Y AREA_W ROW COL: the colour there
    local x=$(( $2 + (45 * $6 + 6) * $4 / 640 )) y=$(( $3 + (45 * $5 + 6) * $4 / 640 ))
    pixel "$1" "$x" "$y"
}
board_in() {  # NAME AREA_X AREA_Y AREA_W
    shoot "$1" || return 1
    for rc in "1 1" "2 3" "4 8" "8 8" "6 2"; do
        set -- "$1" "$2" "$3" "$4" $rc
        [ "$(cell_in "$1" "$2" "$3" "$4" "$5" "$6")" = "${palette[$(( (($5 - 1) * 4 + $6 - 1) % 16 ))]}" ] || return 1
    done
}
retry 50 board_in play1x 0 0 640 || fail "the board is not where it belongs in a 640x480 window"

# Another 4:3 size (not a whole multiple): the picture fills it.
xdotool windowsize "$WIN" 1000 750
retry 50 board_in play1000 0 0 1000 || fail "the board does not fill a 1000x750 window"

# A wide window: 4:3 in the middle, black bars at the sides.
xdotool windowsize "$WIN" 1200 600
retry 50 board_in playwide 200 0 800 || fail "the board is not in a centred 800x600 area of a 1200x600 window"
[ "$(pixel playwide 100 300)" = 000000 ] && [ "$(pixel playwide 1100 300)" = 000000 ] || fail "no black bars beside the picture"

# Print Screen: a PNG of the 640x480 screen in the current folder.
xdotool key Print
# The line on standard output comes once the picture is written whole.
saved() { grep -q "screen saved as varnastelle-" "$work/stdout" && ls "$work"/varnastelle-*.png >/dev/null 2>&1; }
retry 100 saved || fail "Print Screen saved no picture in the current folder"
shot=$(ls "$work"/varnastelle-*.png | head -1)
[ "$(identify -format %wx%h "$shot")" = 640x480 ] || fail "the saved picture is not 640x480"
cp "$shot" "$SHOTS/print-screen.png"
# It is the play screen as the game drew it: cell (2, 3) at (141, 96).
saved_cell=$(convert "$shot" -format '%[hex:p{141,96}]' info: | cut -c1-6)
[ "$saved_cell" = "${palette[6]}" ] || fail "the saved picture shows $saved_cell for cell (2, 3), not ${palette[6]}"
grep -q "screen saved as varnastelle-" "$work/stdout" || fail "no word on standard output of the saved picture"

# The game saw no key from it: still in play, and Esc still ends it.
xdotool key Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the game ended with exit code $exit_code"
echo PASS
