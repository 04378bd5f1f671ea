#!/usr/bin/env bash
# The game's own ends and what they leave behind. With no data files, the
# notice that they are missing waits for Enter and the program ends with
# exit code 0: its rows go to standard output as they stood on the screen,
# and the window keeps the notice for a moment, which a key cuts short.
# Closing the window ends the program at once and prints nothing.
. "$(dirname "$0")/xvfb_lib.sh"

start_xvfb
mkdir -p "$work/empty"
start_game --drive-c "$work/empty"
menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
retry 100 menu_shown || fail "the settings menu did not appear"
keys Escape
notice_shown() { shoot notice && [ "$(cell_max notice 1 1)" = "255 255 255" ] && [ "$(cell_ink notice 1 2)" -gt 30 ]; }
retry 50 notice_shown || fail "the missing-data notice did not appear"
[ "$(pixel notice 104 20)" = AA0000 ] || fail "notice: the blank after ERROR> is $(pixel notice 104 20), not red"
xdotool key Return
# Enter ends the program: the notice's rows go to standard output first,
# and then the window keeps the notice for a moment (1.5 s).
printed() { [ "$(wc -l <"$work/stdout")" -ge 10 ]; }
retry 100 printed || fail "the notice's rows did not reach standard output after Enter"
kill -0 "$game_pid" 2>/dev/null || fail "the window closed at once after Enter"
xdotool key space
key_at=$(date +%s%N)
wait_for_exit 10
after_key_ms=$(( ($(date +%s%N) - key_at) / 1000000 ))
[ "$exit_code" = 0 ] || fail "the notice ended with exit code $exit_code, not 0"
echo "the window closed $after_key_ms ms after the key"
[ "$after_key_ms" -lt 1000 ] || fail "a key did not end the farewell pause at once ($after_key_ms ms)"

# Left alone, the notice stays its whole moment: at least 1.5 s from the
# rows on standard output to the end, however busy the machine.
start_game --drive-c "$work/empty"
retry 100 menu_shown || fail "the settings menu did not appear the second time"
keys Escape
retry 50 notice_shown || fail "the missing-data notice did not appear the second time"
xdotool key Return
retry 100 printed || fail "the notice's rows did not reach standard output the second time"
printed_at=$(date +%s%N)
wait_for_exit 10
linger_ms=$(( ($(date +%s%N) - printed_at) / 1000000 ))
echo "left alone, the window stayed $linger_ms ms after the rows were printed"
[ "$linger_ms" -ge 1400 ] || fail "the farewell pause lasted $linger_ms ms, not 1.5 s"
expected="ERROR> Tarn Graphic/Level Data Files not found!
Perhaps you have not correctly told VARNASTELLE where your level
data files are.  If this is the case, then next time you run the
game, at the first menu screen, type (1), type in the drive and path
of VARNASTELLE and its data files, followed by a backslash (\)
press return, and then escape.  It should work.  If it gives you the
same message, check that the folder holds tarn.gfx and the level
files LEV0.dat to LEV15.dat, and see the README file that came with
the game for how its data folder is set up.
Thank you!"
[ "$(cat "$work/stdout")" = "$expected" ] || {
    diff <(echo "$expected") "$work/stdout" >&2
    fail "standard output is not the notice as it stood on the screen"
}

# Closing the window at the menu: exit code 0 and nothing on stdout.
start_game --drive-c "$FIXTURES/window"
retry 100 menu_shown || fail "the settings menu did not appear"
"$CLOSE_WINDOW" "$WIN"
wait_for_exit 5
[ "$exit_code" = 0 ] || fail "closing the window gave exit code $exit_code, not 0"
[ -s "$work/stdout" ] && fail "closing the window printed: $(cat "$work/stdout")"
echo PASS
