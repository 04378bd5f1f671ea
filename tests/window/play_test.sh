#!/usr/bin/env bash
# The game in a window under Xvfb, played with xdotool's keys: the settings
# menu, the way through the title into play, cursor moves, a planting, the
# help pages, the colour census and the quit, each screen checked in the
# window's pixels. Drive C is tests/fixtures/window, whose LEV0.dat board
# never changes under the scan: cell (r, c) holds ((r-1)*4 + (c-1)) mod 16.
. "$(dirname "$0")/xvfb_lib.sh"
. "$(dirname "$0")/board_lib.sh"

start_xvfb
started=$(date +%s%N)
start_game --drive-c "$FIXTURES/window"

# The menu, in text mode: 80x25 cells of 8x16 filling the 4:3 window.
menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
retry 100 menu_shown || fail "the settings menu did not appear"
echo "time from start to the menu on screen: $(( ($(date +%s%N) - started) / 1000000 )) ms"
geometry=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 1280x960 ] || fail "the window opened at $geometry, not 2x (1280x960)"
# "1> Path to level data files  > c:\varna\": lit cells, blanks between words,
# nothing right of the path, and white is white.
for cell in "1 1" "2 1" "4 1" "32 1" "40 1" "1 2" "1 3"; do
    [ "$(cell_ink menu $cell)" -gt 30 ] || fail "menu: cell $cell is blank"
done
for cell in "3 1" "8 1" "41 1" "60 1" "80 25" "40 12"; do
    [ "$(cell_ink menu $cell)" = 0 ] || fail "menu: cell $cell is not blank"
done
[ "$(cell_max menu 1 1)" = "255 255 255" ] || fail "menu: the text is not white: $(cell_max menu 1 1)"
# Crisp: the 640x400 text screen is drawn at 2x across and 2.4 down, with
# only the 16 colours but where two rows of the screen meet inside a row of
# the window, and no two such rows together.
found=$(crisp menu) || fail "menu: the text is blurred: $found"
echo "menu: $found"
cell_shape menu 1 1 "$work/one.png"
cell_shape menu 1 2 "$work/two.png"
same_shape "$work/one.png" "$work/two.png" && fail "menu: 1 and 2 look the same"

# Esc leaves the menu; a key for the logo, one for the credits, one for the
# level's title card: then play, with the board drawn at the first tick.
keys Escape space space space
retry 50 board_shown play || fail "play: the board's colours are not the fixture's (see $SHOTS/play.png)"
# The small logo of the first cursor block: 15 14 13 12 over 4 1 2 9, each
# value as the corners of a 4x4 square from (500, 250).
for xyv in "500 250 15" "503 253 15" "504 250 14" "515 253 12" "500 254 4" "507 257 1" "512 254 9"; do
    set -- $xyv
    [ "$(graphics_pixel play "$1" "$2")" = "${palette[$3]}" ] || fail "play: logo pixel ($1, $2) is not colour $3"
done
# Between the logo's corner pixels nothing is drawn.
[ "$(graphics_pixel play 501 250)" = 000000 ] || fail "play: the logo fills its squares"

# The cursor block: its outline has the colour 15 minus the cell's.
read -r row col < <(find_cursor play) || fail "play: no cursor block on the board"
echo "cursor block at row $row, column $col"
if [ "$col" -gt 1 ]; then keys Left; col=$(( col - 1 )); else keys Right; col=$(( col + 1 )); fi
if [ "$row" -gt 1 ]; then keys Up; row=$(( row - 1 )); else keys Down; row=$(( row + 1 )); fi
cursor_moved() { shoot moved && [ "$(find_cursor moved)" = "$row $col" ]; }
retry 30 cursor_moved || fail "the cursor block is at $(find_cursor moved), not at row $row, column $col"

# Enter plants it (its cell takes the block's colour, which no corner of
# this board can spread); F1 opens the help pages in text mode.
keys Return F1
help_shown() { shoot help && [ "$(cell_ink help 1 23)" -gt 30 ]; }
retry 30 help_shown || fail "F1 did not open the help pages"
# "Page 1" in red at row 23, the heading in white at row 1 from column 25.
rgb=$(cell_max help 1 23)
[ "$rgb" = "170 0 0" ] || fail "help: the page label is not red: $rgb"
[ "$(cell_max help 25 1)" = "255 255 255" ] || fail "help: the heading is not white"
[ "$(cell_ink help 24 1)" = 0 ] || fail "help: the heading does not start in column 25"
found=$(crisp help) || fail "help: the text is blurred: $found"
echo "help: $found"

# Esc goes back to play, F5 shows the census: all 16 colours are on this
# board, so the line reads "1 " sixteen times.
keys Escape
retry 30 board_shown back "$row" "$col" || fail "Esc did not go back to the board"
keys F5
census_shown() { shoot census && [ "$(cell_ink census 1 1)" -gt 30 ] && [ "$(cell_ink census 31 1)" -gt 30 ]; }
retry 30 census_shown || fail "F5 did not show the census"
for column in $(seq 1 2 31); do
    cell_shape census "$column" 1 "$work/census.png"
    same_shape "$work/one.png" "$work/census.png" || fail "census: column $column is not a 1"
    [ "$(cell_ink census $(( column + 1 )) 1)" = 0 ] || fail "census: column $(( column + 1 )) is not blank"
done
[ "$(cell_ink census 34 1)" = 0 ] && [ "$(cell_ink census 1 2)" = 0 ] || fail "census: more than one line"
# The census awaits a line: the underline cursor blinks after the text.
cursor_lit() { shoot blink && [ "$(cell_ink blink 33 1)" -gt 0 ]; }
cursor_dark() { shoot blink && [ "$(cell_ink blink 33 1)" = 0 ]; }
# Shots at uneven moments (0 to 0.29 s apart), so that on a loaded machine
# their rhythm cannot keep step with the blink's and see one phase only.
unevenly() {
    for _ in $(seq 20); do
        "$@" && return 0
        sleep "0.$(( RANDOM % 3 ))$(( RANDOM % 10 ))"
    done
    return 1
}
unevenly cursor_lit && unevenly cursor_dark && unevenly cursor_lit || fail "census: no blinking cursor in column 33"

# Enter leaves the census; Esc ends the game. The farewell line, white on
# blue, stays in the window for a moment (about 1.5 s, no key needed) and
# is left on standard output, as a DOS prompt would show it.
keys Return
retry 30 board_shown after "$row" "$col" || fail "Enter did not leave the census"
xdotool key Escape
quit_at=$(date +%s%N)
farewell_shown() { shoot farewell && [ "$(cell_max farewell 1 1)" = "255 255 255" ] && [ "$(cell_ink farewell 60 1)" = 0 ]; }
retry 10 farewell_shown || fail "the farewell line did not show in the window"
[ "$(pixel farewell 88 20)" = 0000AA ] || fail "farewell: the blank after Thank is $(pixel farewell 88 20), not blue"
wait_for_exit 10
lingered_ms=$(( ($(date +%s%N) - quit_at) / 1000000 ))
[ "$exit_code" = 0 ] || fail "the game ended with exit code $exit_code, not 0"
[ -s "$work/stderr" ] && fail "the game wrote to stderr"
echo "the window closed $lingered_ms ms after Esc"
[ "$lingered_ms" -ge 1400 ] || fail "the farewell stayed only $lingered_ms ms, not about 1.5 s"
[ "$(cat "$work/stdout")" = "Thank You for playing Varnastelle v.1.04zu α1" ] ||
    fail "standard output is not the farewell line: '$(cat "$work/stdout")'"
echo "PASS"
