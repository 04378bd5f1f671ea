#!/usr/bin/env bash
# A game shared as a link plays in the window: a short game recorded by the
# headless driver (the menu, the title screens, moves, plantings, the sound
# on, Esc to the farewell) is put into a link the way the page makes one
# (its bytes in base64url, no padding, after #watch=; coreutils' basenc
# encodes it here, not the game), and `varnastelle --play` takes the whole
# link, its fragment and the fragment without its '#': each shows the board
# and plays to the farewell, which the window leaves on standard output as
# the headless replay of the same recording shows it. A link with one
# character changed, one with a character outside base64url, and an
# address with no #watch= are each refused with one line and exit code 3
# before any window opens.
. "$(dirname "$0")/xvfb_lib.sh"
: "${HEADLESS:?path of varnastelle-headless}"

start_xvfb
drive=$FIXTURES/window
cell_colour() { graphics_pixel "$1" $(( 45 * $3 + 4 )) $(( 45 * $2 + 4 )); }
# The board of tests/fixtures/window: cell (2, 2) is colour 5, (2, 3) 6 (one
# of them may be under the cursor block).
board_visible() { [ "$(cell_colour "$1" 2 2)" = "${palette[5]}" ] || [ "$(cell_colour "$1" 2 3)" = "${palette[6]}" ]; }

# The board stays some 8 s of the recording's time, so that a shot of it
# comes however slowly shots come on a loaded machine.
printf '%s\n' 'key Esc' 'wait 300' 'key Space' 'wait 300' 'key Space' 'wait 300' 'key Space' 'wait 1500' \
    'key Right Down s Enter' 'wait 3000' 'key Left Enter' 'wait 3000' 'key Esc' >"$work/game.script"
bounded 60 "$HEADLESS" --drive-c "$drive" --record "$work/game.rec" "$work/game.script" >"$work/record.out" 2>&1 ||
    fail "the headless driver did not record the game: $(cat "$work/record.out")"
printf 'state\nscreen\n' >"$work/final.script"
bounded 60 "$HEADLESS" --drive-c "$drive" --replay "$work/game.rec" "$work/final.script" >"$work/replay.out" 2>&1 ||
    fail "the headless replay failed: $(cat "$work/replay.out")"
grep -q '"quitRequested":true' "$work/replay.out" && grep -q '"soundOn":true' "$work/replay.out" ||
    fail "the recorded game is not the one scripted: $(head -n 1 "$work/replay.out")"
# The replay's screen rows, to the last one with text: the farewell.
sed -n '/^--- screen$/,/^---$/p' "$work/replay.out" | sed '1d;$d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' \
    >"$work/farewell.txt"
grep -q "^Thank You for playing" "$work/farewell.txt" || fail "the replay's last screen is no farewell"

fragment="#watch=$(bounded 10 basenc --base64url -w0 "$work/game.rec" | tr -d =)"
echo "a recording of $(stat -c %s "$work/game.rec") bytes, a fragment of ${#fragment} characters"

# The three forms a player may paste.
forms=(
    "whole-link|https://varnastelle.example/play/index.html$fragment"
    "fragment|$fragment"
    "bare-fragment|${fragment#\#}"
)
for form in "${forms[@]}"; do
    name=${form%%|*} link=${form#*|}
    start_game --drive-c "$drive" --play "$link"
    retry 150 in_play "$name-board" || fail "$name: the playback did not show the board"
    wait_for_exit 120
    [ "$exit_code" = 0 ] || fail "$name: the playback ended with exit code $exit_code: $(cat "$work/stderr")"
    diff "$work/farewell.txt" "$work/stdout" >"$work/diff" ||
        fail "$name: the window's last screen is not the recorded game's farewell: $(cat "$work/diff")"
    [ ! -s "$work/stderr" ] || fail "$name: the playback said something on standard error: $(cat "$work/stderr")"
    echo "ok $name played to the farewell"
done

# Refused before any window opens: one line on standard error, exit 3.
changed=${fragment:0:20}$( [ "${fragment:20:1}" = A ] && echo B || echo A )${fragment:21}
bad_character=${fragment:0:30}*${fragment:31}
refusals=(
    "one character changed|$changed|^varnastelle: the link: "
    "a character outside base64url|$bad_character|^varnastelle: the link: its recording is damaged: '\\*' \\(character 24\\) is not base64url\$"
    "no #watch= in the address|https://varnastelle.example/play/|^varnastelle: the link: the address has no #watch= part"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r what link pattern <<<"$refusal"
    code=0
    (cd "$work" && timeout 30 env SDL_VIDEODRIVER=x11 HOME="$work/home" "$VARNASTELLE" --drive-c "$drive" --play "$link" \
        >"$work/refused.out" 2>"$work/refused.err") || code=$?
    [ "$code" = 3 ] || fail "$what: exit code $code, not 3: $(cat "$work/refused.err")"
    [ "$(wc -l <"$work/refused.err")" = 1 ] && grep -qE -- "$pattern" "$work/refused.err" ||
        fail "$what: standard error is not one line /$pattern/: $(cat "$work/refused.err")"
    [ ! -s "$work/refused.out" ] || fail "$what: something on standard output"
    echo "ok $what: $(cat "$work/refused.err")"
done
echo PASS
