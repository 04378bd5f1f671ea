#!/usr/bin/env bash
# A whole game in the window under Xvfb with a gamepad alone, no key
# pressed: SDL's virtual controller, plugged in once the menu is up, driven
# through the window's test pad hook (VARNASTELLE_TEST_PAD names a file of
# pad events that the window plays as the test appends them; see
# hosts/sdl/sdl_test_pad.h). The menu's continuous-update question, the
# way into play, a new colour and plantings, moves (the d-pad, a diagonal,
# the stick, a held direction that repeats to the board's edge), the pause
# and back, the help pages and back, the census and back, the controller
# pulled out and plugged in again, a chord too brief to quit, and the quit
# chord: the farewell line and exit code 0. Each step is checked on a shot
# of the window. Drive C is tests/fixtures/window (board_lib.sh).
# The game is recorded (--record): the pad's presses go into the keyboard
# buffer as keys do, so the recording holds them, and played back headless
# it reaches the same end: the menu's answer, the sound switched on by Y,
# the board as the window last showed it, the quit.
. "$(dirname "$0")/xvfb_lib.sh"
. "$(dirname "$0")/board_lib.sh"
. "$(dirname "$0")/pad_lib.sh"

start_xvfb
pad_file=$work/pad
: >"$pad_file"
# No window of the test's has the focus for sure: SDL is to pass the
# controller's events on all the same.
export VARNASTELLE_TEST_PAD=$pad_file SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
# ticks_of NAME: the length of the time bar's marker in a shot, which grows
# at every tick (the play screen is drawn at each).
ticks_of() { convert "$SHOTS/$1.png" -crop 1x720+1021+200 +repage txt:- | grep -c '#0000AA' || true; }
# redrawn NAME: once the pad is idle, a shot of the play screen drawn at a
# tick after that, so that it shows what the pad's keys did.
redrawn() {
    pad_idle
    shoot "$1" || fail "no shot"
    local ticks_before
    ticks_before=$(ticks_of "$1")
    tick_came() { shoot "$1" && [ "$(ticks_of "$1")" != "$ticks_before" ]; }
    retry 50 tick_came "$1" || fail "$1: no tick redrew the play screen"
}

start_game --drive-c "$FIXTURES/window" --record "$work/pad.rec"
menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
retry 100 menu_shown || fail "the settings menu did not appear"

# Plugged in while the game runs. Start gives 2: the continuous-update
# answer becomes a blue field; X answers N.
pad attach "wait 200"
tap start
asking() { shoot asking && [ "$(cell_max asking 32 2)" = "0 0 170" ]; }
retry 50 asking || fail "Start did not give 2 at the menu (no blue answer field)"
cell_shape menu 32 2 "$work/answer_before.png"
tap x
answered() {
    shoot answered && [ "$(cell_max answered 32 2)" = "255 255 255" ] || return 1
    cell_shape answered 32 2 "$work/answer_after.png"
    ! same_shape "$work/answer_before.png" "$work/answer_after.png"
}
retry 50 answered || fail "X did not answer N at the menu"

# A through the menu (Enter), the logo, the credits and the level card.
tap a
title() {  # the fixture's small logo in the top-left corner, and no menu
    shoot title && [ "$(convert "$SHOTS/title.png" -crop 100x60+0+0 -colorspace gray -format '%[fx:int(mean*100)]' info:)" -gt 5 ] &&
        [ "$(cell_ink title 32 2)" = 0 ]
}
retry 50 title || fail "A did not leave the menu for the logo"
tap a
tap a
tap a
retry 50 board_shown play || fail "A did not lead into play"

# block_at NAME: the block's place and colour into row, col, block.
block_at() {
    read -r row col < <(find_cursor "$1") || fail "$1: no cursor block on the board"
    block=$(cursor_colour "$1" "$row" "$col") || fail "$1: the block's colour is none of the 16"
}
# X gives a new colour (any of the 16, its own too): until the planting
# would show, that is until the colour the cell is to take differs from
# its own. Then A plants it: the cell takes the block's colour, or the
# colour the scan after the planting gives it, and a new block comes. A
# planting also restarts the time limit, which plants the block by itself
# every 15 s.
block_at play
first_block=$block
cell=$(colour_number "$(cell_colour play "$row" "$col")")
changed=0
for try in $(seq 20); do
    tap x
    redrawn recolour
    block_at recolour
    [ "$block" != "$first_block" ] && changed=1
    expected=$(planted_colour recolour "$row" "$col" "$block") || fail "recolour: a board cell of none of the 16 colours"
    [ "$changed" = 1 ] && [ "$expected" != "$cell" ] && break
done
[ "$changed" = 1 ] || fail "X gave the block no new colour in 20 presses"
[ "$expected" != "$cell" ] || fail "X gave no colour that a planting would show in 20 presses"
echo "X: block of colour $block at ($row, $col), on a cell of colour $cell that is to become $expected, after $try presses"
tap a
redrawn planted
[ "$(cell_colour planted "$row" "$col")" = "${palette[$expected]}" ] || fail "A did not plant the block at ($row, $col)"

# Each move is checked on a new block that A has just planted (and found):
# the time limit plants one by itself 15 s after the last planting, which a
# loaded machine may take for a move and its shots.
fresh_block() { tap a; redrawn "$1"; block_at "$1"; }
# moved_to NAME ROW COL: the block stands there.
moved_to() { shoot "$1" && [ "$(find_cursor "$1")" = "$2 $3" ]; }
step_toward() {  # "d-pad button" of a step away from the nearest edge: sets dr dc
    if [ "$col" -gt 4 ]; then horizontal=dpleft dc=-1; else horizontal=dpright dc=1; fi
    if [ "$row" -gt 4 ]; then vertical=dpup dr=-1; else vertical=dpdown dr=1; fi
}
block_at planted
step_toward
tap "$horizontal"
col=$(( col + dc ))
retry 50 moved_to moved "$row" "$col" || fail "the d-pad did not move the block to ($row, $col)"
# Both buttons of a diagonal: one move, both ways at once.
fresh_block fresh2
step_toward
pad "press $vertical" "press $horizontal" "wait 120" "release $vertical" "release $horizontal" "wait 80"
row=$(( row + dr )) col=$(( col + dc ))
retry 50 moved_to diagonal "$row" "$col" || fail "the d-pad's diagonal did not move the block to ($row, $col)"
# The left stick, pushed all the way and let go.
fresh_block fresh3
step_toward
if [ "$dc" = 1 ]; then push=32767; else push=-32768; fi
pad "axis leftx $push" "wait 120" "axis leftx 0" "wait 80"
col=$(( col + dc ))
retry 50 moved_to stick "$row" "$col" || fail "the stick did not move the block to ($row, $col)"
# Held, a direction repeats: the block runs to the board's edge.
fresh_block fresh4
step_toward
if [ "$dr" = 1 ]; then edge=8; else edge=1; fi
pad "press $vertical" "wait 2500" "release $vertical" "wait 80"
retry 50 moved_to held "$edge" "$col" || fail "the held d-pad did not take the block to row $edge"
# B plants it too (Insert), the scan after it as after A.
fresh_block fresh5
cell=$(colour_number "$(cell_colour fresh5 "$row" "$col")")
expected=$(planted_colour fresh5 "$row" "$col" "$block") || fail "fresh5: a board cell of none of the 16 colours"
if [ "$expected" != "$cell" ]; then
    tap b
    redrawn inserted
    [ "$(cell_colour inserted "$row" "$col")" = "${palette[$expected]}" ] || fail "B did not plant the block at ($row, $col)"
    echo "B: block of colour $block planted at ($row, $col), on a cell of colour $cell that became $expected"
else
    echo "B: the cell at ($row, $col) is to keep its colour $cell; its planting is not checked"
fi

# Y switches the sound on (S).
tap y
redrawn sound

# Start pauses (the board goes); Back ends the pause without a command.
tap start
# board_of NAME: the colours of the 64 cells of a shot, as RRGGBB.
board_of() {
    board_pixels "$1" || return 1
    awk '{ print toupper($1) }' "$work/$1.board" | tr '\n' ' '
}
# back_in_play NAME: the board is back as it was before the pause or the
# text screen (then it is the board to compare with next); one cell may
# differ, should the time limit have planted the block meanwhile.
back_in_play() {
    shoot "$1" || return 1
    local now differ=0 i
    read -ra now <<<"$(board_of "$1")"
    for i in "${!before[@]}"; do [ "${now[$i]}" = "${before[$i]}" ] || differ=$(( differ + 1 )); done
    [ "$differ" -le 1 ] || return 1
    before=("${now[@]}")
}
shoot before_pause || fail "no shot of the board"
read -ra before <<<"$(board_of before_pause)"
tap start
paused() {
    shoot paused || return 1
    for cell in "1 2" "2 2" "4 5" "8 8"; do [ "$(cell_colour paused $cell)" = 000000 ] || return 1; done
}
retry 50 paused || fail "Start did not pause the game"
tap back
retry 50 back_in_play resumed || fail "Back did not end the pause"

# LB opens the help (page 1, its label red); RB turns to page 2, RT to the
# keys page (its label blue), LT to the upshot page, up back to page 1;
# B goes back to play.
tap leftshoulder
help_page() {  # NAME RED-OR-BLUE: the help's footer label in that colour
    shoot "$1" && [ "$(cell_max "$1" 1 23)" = "$2" ]
}
retry 50 help_page help "170 0 0" || fail "LB did not open the help"
cell_shape help 6 23 "$work/page1.png"
tap rightshoulder
page_other_than_1() { help_page page2 "170 0 0" && cell_shape page2 6 23 "$work/page2.png" && ! same_shape "$work/page1.png" "$work/page2.png"; }
retry 50 page_other_than_1 || fail "RB did not turn the help to page 2"
pad "axis righttrigger 32767" "wait 80" "axis righttrigger -32768" "wait 80"
retry 50 help_page keys "0 0 170" || fail "RT did not turn the help to its keys page"
pad "axis lefttrigger 32767" "wait 80" "axis lefttrigger -32768" "wait 80"
upshot() { help_page upshot "170 0 0" && cell_shape upshot 1 23 "$work/upshot.png" && cell_shape help 1 23 "$work/page1_label.png" && ! same_shape "$work/upshot.png" "$work/page1_label.png"; }
retry 50 upshot || fail "LT did not turn the help to its upshot page"
tap dpup
page1_again() { help_page page1 "170 0 0" && cell_shape page1 6 23 "$work/page1_again.png" && same_shape "$work/page1.png" "$work/page1_again.png" && cell_shape page1 1 23 "$work/label_again.png" && same_shape "$work/page1_label.png" "$work/label_again.png"; }
retry 50 page1_again || fail "up did not turn the help back to page 1"
tap b
retry 50 back_in_play after_help || fail "B did not leave the help"

# RB opens the census (16 colours on the board: "1 " sixteen times); A
# leaves it.
tap rightshoulder
census_shown() { shoot census && [ "$(cell_ink census 1 1)" -gt 30 ] && [ "$(cell_ink census 31 1)" -gt 30 ]; }
retry 50 census_shown || fail "RB did not show the census"
tap a
retry 50 back_in_play after_census || fail "A did not leave the census"

# Pulled out and plugged in again: the pad works at once.
pad detach "wait 200" attach "wait 200"
# Back and Start together, but too briefly: no quit; the Start after them
# pauses.
pad "press back" "press start" "wait 150" "release start" "release back" "wait 80"
tap start
retry 50 paused || fail "after the brief chord, Start did not pause the game"
kill -0 "$game_pid" 2>/dev/null || fail "the brief chord ended the game"
tap back
retry 50 back_in_play before_quit || fail "Back did not end the second pause"

# The board as the window shows it last, for the replay.
read -ra last_board <<<"$(board_of before_quit)"
# The quit chord: Back and Start held together; the farewell line.
pad "press back" "press start" "wait 800" "release start" "release back"
farewell_shown() { shoot farewell && [ "$(cell_max farewell 1 1)" = "255 255 255" ] && [ "$(pixel farewell 88 20)" = 0000AA ]; }
retry 50 farewell_shown || fail "Back and Start held did not quit"
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the game ended with exit code $exit_code, not 0"
[ "$(cat "$work/stdout")" = "Thank You for playing Varnastelle v.1.04zu α1" ] ||
    fail "standard output is not the farewell line: '$(cat "$work/stdout")'"
[ -s "$work/stderr" ] && fail "the game wrote to stderr"

# The recording, replayed headless: the same game to the same end.
printf 'state\nscreen\n' >"$work/final.script"
"$HEADLESS" --drive-c "$FIXTURES/window" --replay "$work/pad.rec" "$work/final.script" >"$work/replay.out" 2>"$work/replay.err" ||
    fail "the replay of the pad's game failed: $(cat "$work/replay.err")"
cp "$work/pad.rec" "$SHOTS/pad.rec"
state=$(head -n 1 "$work/replay.out")
[ "$(tail -n 1 "$work/replay.out")" = "exit 0" ] || fail "the replay did not end with the game's quit: $(tail -n 1 "$work/replay.out")"
for field in '"quitRequested":true' '"soundOn":true' '"continuousUpdate":false'; do
    grep -qF "$field" <<<"$state" || fail "the replay's final state has no $field: $state"
done
# Its board, cell by cell (a hex digit each, row by row), against the
# window's last shot of it; one cell may differ, should the time limit have
# planted the block between that shot and the quit.
replayed=$(sed -n 's/.*"board":\[\([^]]*\)\].*/\1/p' <<<"$state" | tr -d '",')
[ "${#replayed}" = 64 ] || fail "no board in the replay's state: $state"
differ=0
for i in $(seq 0 63); do
    [ "${palette[$(( 16#${replayed:$i:1} ))]}" = "${last_board[$i]}" ] || differ=$(( differ + 1 ))
done
[ "$differ" -le 1 ] || fail "the replay's board differs from the window's last one in $differ cells"
sed -n '/^--- screen$/,/^---$/p' "$work/replay.out" | sed '1d;$d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/replay-screen.txt"
diff "$work/replay-screen.txt" "$work/stdout" || fail "the replay's last screen is not the window's farewell"
echo "replayed headless: $(stat -c %s "$work/pad.rec") bytes, the board as the window left it ($differ cells differ), $(grep -o '"turnsUsed":[0-9]*' <<<"$state")"
echo "PASS"
