#!/usr/bin/env bash
# A run-time error in the window: a logo picture with the bad number "7x"
# stops the game on its way to the title. The message goes to stderr and
# into a message box; when the player dismisses the box, the program ends
# with the error number, 106.
. "$(dirname "$0")/xvfb_lib.sh"

start_xvfb
start_game --drive-c "$FIXTURES/window-error"
keys Escape
# The box is a top-level window of its own, with the same title (xdotool's
# search does not see it: it has no class).
message_box() {
    box=
    for id in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Varnastelle".*/\1/p'); do
        [ $(( id )) != "$WIN" ] && box=$(( id ))
    done
    [ -n "$box" ]
}
retry 100 message_box || fail "no message box appeared"
grep -q "^Runtime error 106" "$work/stderr" || fail "stderr lacks the run-time error 106"
# The box shows the message in lines broken at blanks (so that a box
# narrower than the message never breaks the path inside): the text rows
# above the button come in two bands, the second "in c:\varna\tarn.gfx".
text_lines() {
    local height
    import -window "$box" "$SHOTS/error-box.png" || return 1
    height=$(( $(identify -format %h "$SHOTS/error-box.png") * 55 / 100 ))
    convert "$SHOTS/error-box.png" -crop "x$height+0+0" +repage -colorspace gray -threshold 60% \
        -scale "1x$height!" -depth 8 txt:- | awk 'NR > 1 { lit = $2 != "(0,0,0)"; if (lit && !before) bands++; before = lit }
        END { print bands + 0 }'
}
retry 50 test "$(text_lines)" = 2 || fail "the message box does not show the message in two lines: $(text_lines)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the message box was dismissed"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
wait_for_exit 10
[ "$exit_code" = 106 ] || fail "the game ended with exit code $exit_code, not 106"
echo PASS
