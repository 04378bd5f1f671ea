#!/usr/bin/env bash
# The window keeps the game being played, and a crash loses at most its
# last second:
# 1. a game played to the board, moves and a planting, and two seconds on;
#    then more moves and kill -9 at once. The kept file (in
#    $XDG_STATE_HOME/varnastelle) holds every key of the game but the last
#    second's: its headless resume stands where the first keys left it, or
#    past the last ones.
# 2. --resume: the window goes on from that board and cursor, live (a move
#    moves the block); closed in the middle, the game is kept again, and its
#    file replays headless to where it was closed.
# 3. no option: the message box asks, and Return ("Resume game") resumes;
#    Esc quits, and the game that ended itself takes its file with it.
# 4. --new in place of a kept game: a new game, kept in its place.
# 5. a kept game that cannot be played on: put aside with a one-line
#    message, and a new game starts.
. "$(dirname "$0")/xvfb_lib.sh"
. "$(dirname "$0")/board_lib.sh"
: "${HEADLESS:?path of varnastelle-headless}" "${CLOSE_WINDOW:?path of the close_window helper}"

start_xvfb
drive=$FIXTURES/window
export GAME_STATE_HOME=$work/state
kept=$GAME_STATE_HOME/varnastelle/unfinished-game.rec
at_cursor() {  # NAME "ROW COL"
    shoot "$1" && board_pixels "$1" && [ "$(find_cursor "$1")" = "$2" ]
}
# headless_state FILE NAME: the state where the kept game FILE stands, as
# a resume finds it (a copy is resumed: the file itself stays), and its
# shot as $SHOTS/NAME.png.
headless_state() {
    cp "$1" "$work/copy.rec"
    printf 'state cursorRow cursorCol turnsUsed movesMade score level\nshot %s\n' "$SHOTS/$2.png" >"$work/state.script"
    timeout 60 "$HEADLESS" --drive-c "$drive" --resume "$work/copy.rec" "$work/state.script" >"$work/$2.out" \
        2>"$work/$2.err" || fail "varnastelle-headless --resume of $1 failed: $(cat "$work/$2.err")"
    head -n 1 "$work/$2.out"
}
cursor_of() { sed 's/.*"cursorRow":\([0-9]*\),"cursorCol":\([0-9]*\).*/\1 \2/' <<<"$1"; }

# ---- 1. kill -9 in the middle of a game
start_game --drive-c "$drive"
menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
retry 100 menu_shown || fail "the settings menu did not appear"
keys Escape space space space
retry 100 board_shown start || fail "the game did not reach the board"
# A planting (the next block starts where the generator puts it), then a
# move each way that stays on the board.
keys Return
after_a_tick planted || fail "no tick came after the planting"
read -r row col < <(find_cursor planted) || fail "no cursor block after the planting (see $SHOTS/planted.png)"
across=Right down=Down
[ "$col" -lt 8 ] && c1=$(( col + 1 )) || { across=Left c1=$(( col - 1 )); }
[ "$row" -lt 8 ] && r1=$(( row + 1 )) || { down=Up r1=$(( row - 1 )); }
keys "$across" "$down"
after="$r1 $c1"
retry 100 at_cursor moved "$after" || fail "the moves did not reach the board: cursor at $(find_cursor moved), not $after"
# Two seconds of play in which nothing comes: what came before is at most
# a second old in the kept file by the end of them. Then one more move,
# which the kill may take with it.
sleep 2
[ "$c1" -gt 1 ] && last="$r1 $(( c1 - 1 ))" last_key=Left || { last="$r1 $(( c1 + 1 ))" last_key=Right; }
xdotool key "$last_key"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
[ -s "$kept" ] || fail "no kept game in $kept after kill -9"
cut=$(headless_state "$kept" cut)
echo "kept after kill -9: $(stat -c %s "$kept") bytes; $cut"
grep -q '"turnsUsed":2' <<<"$cut" || fail "the kept game lost the planting made seconds before the kill: $cut"
case "$(cursor_of "$cut")" in
    "$after" | "$last") ;;
    *) fail "the kept game's cursor is at $(cursor_of "$cut"), not where the keys of more than a second before left it ($after) or after the last key ($last)" ;;
esac
cut_cursor=$(cursor_of "$cut")
cut_board=$(board_colours cut)

# ---- 2. --resume: on from the same board and cursor, live
start_game --drive-c "$drive" --resume
retry 100 at_cursor resumed "$cut_cursor" ||
    fail "the resumed game's cursor is at $(find_cursor resumed), not $cut_cursor as kept"
[ "$(board_colours resumed)" = "$cut_board" ] || fail "the resumed board is not the kept one (see $SHOTS/resumed.png, $SHOTS/cut.png)"
read -r r c <<<"$cut_cursor"
[ "$r" -lt 8 ] && step=Down r=$(( r + 1 )) || { step=Up r=$(( r - 1 )); }
keys "$step"
retry 100 at_cursor resumed-moved "$r $c" || fail "the resumed game does not go on: cursor at $(find_cursor resumed-moved), not $r $c"
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "closing the resumed game gave exit code $exit_code"
[ -s "$kept" ] || fail "the resumed game closed in the middle is not kept"
printf 'state cursorRow cursorCol turnsUsed\n' >"$work/replay.script"
timeout 60 "$HEADLESS" --drive-c "$drive" --replay "$kept" "$work/replay.script" >"$work/replay.out" 2>"$work/replay.err" ||
    fail "the resumed game's file does not replay: $(cat "$work/replay.err")"
[ "$(tail -n 1 "$work/replay.out")" = "end of recording" ] || fail "the resumed game's replay does not stop where it was closed"
[ "$(cursor_of "$(head -n 1 "$work/replay.out")")" = "$r $c" ] ||
    fail "the resumed game's file replays to $(head -n 1 "$work/replay.out"), not to the cursor at $r $c"

# ---- 3. the message box; Return resumes, and the game's own end removes it
launch_game --drive-c "$drive"
message_box() {
    box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Varnastelle".*/\1/p' | head -n 1)
    [ -n "$box" ]
}
retry 100 message_box || fail "no message box asked whether to resume"
box_drawn() {
    import -window "$box" "$SHOTS/resume-box.png" 2>/dev/null &&
        [ "$(convert "$SHOTS/resume-box.png" -colorspace gray -threshold 40% -negate -format '%[fx:int(mean*10000)]' info:)" -gt 50 ]
}
retry 100 box_drawn || fail "the message box shows nothing (see $SHOTS/resume-box.png)"
timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
await_window
retry 100 at_cursor asked "$r $c" || fail "Return in the box did not resume: cursor at $(find_cursor asked)"
keys Escape
wait_for_exit 20
[ "$exit_code" = 0 ] || fail "the resumed game's quit gave exit code $exit_code"
grep -q "Varnastelle" "$work/stdout" || fail "the resumed game's quit printed no farewell"
[ ! -e "$kept" ] || fail "the game that ended itself is still kept"
ls "$GAME_STATE_HOME/varnastelle" >"$work/left"
[ ! -s "$work/left" ] || fail "left in the state folder: $(tr '\n' ' ' <"$work/left")"

# ---- 4. --new in place of a kept game
start_game --drive-c "$drive"
retry 100 menu_shown || fail "the settings menu did not appear"
keys Escape space space space
retry 100 board_shown old || fail "the game did not reach the board"
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 10
[ -s "$kept" ] || fail "a game closed at the board is not kept"
start_game --drive-c "$drive" --new
retry 100 menu_shown || fail "--new did not start a new game at the menu"
sleep 1.5  # a flush of the new game's, at most a second after its start
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 10
printf 'mode\n' >"$work/mode.script"
timeout 60 "$HEADLESS" --drive-c "$drive" --replay "$kept" "$work/mode.script" >"$work/new.out" 2>&1 ||
    fail "the new game's kept file does not replay: $(cat "$work/new.out")"
[ "$(head -n 1 "$work/new.out")" = "text" ] || fail "the kept file is not the new game's (which stayed at the menu): $(cat "$work/new.out")"

# ---- 5. a kept game that cannot be played on
printf 'VARNASTELLE RECORDING 2\nsomething else\n' >"$kept"
cp "$kept" "$work/unplayable.rec"
start_game --drive-c "$drive" --resume
retry 100 menu_shown || fail "after a kept game that cannot be played on, no new game started"
[ "$(wc -l <"$work/stderr")" = 1 ] || fail "not one line on standard error: $(cat "$work/stderr")"
grep -q "^varnastelle: $kept: .*; it is kept as $GAME_STATE_HOME/varnastelle/unfinished-game-unplayable-[0-9]\{8\}-[0-9]\{6\}.rec and a new game starts\$" \
    "$work/stderr" || fail "the line does not say it: $(cat "$work/stderr")"
aside=$(ls "$GAME_STATE_HOME"/varnastelle/unfinished-game-unplayable-*.rec)
cmp -s "$aside" "$work/unplayable.rec" || fail "the file put aside is not the kept game as it was"
echo "$(cat "$work/stderr")"
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 10
echo PASS
