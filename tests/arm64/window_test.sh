#!/usr/bin/env bash
# The arm64 window game under qemu-aarch64, on an X server of the test's own
# (Xvfb), against the x86-64 window, pixel for pixel. Drive C is
# tests/fixtures/window, whose board never changes under the scan.
#
# 1. The x86-64 window: its settings menu shot, into play and Esc.
# 2. The arm64 window, recording its game: its menu must become the same
#    picture as the x86-64 one, pixel for pixel. Esc and three keys lead
#    into play, where the board shows the fixture's colours; its time bar
#    is let move on (the play screen's only part that changes by itself),
#    the screen shot (arm64-play), and once the bar has moved on again,
#    Esc quits: the farewell line, exit code 0.
# 3. The x86-64 window plays the arm64 game's recording (--play, slowed to a
#    quarter with "-" twice): the same game, so that at the recorded moment
#    of that shot it must show the same picture, pixel for pixel. The bar
#    stood still for a whole recorded second around the shot, four seconds
#    of the slowed playback; Esc stops it.
#
# usage: window_test.sh ARM64-WINDOW   (VARNASTELLE, the x86-64 window, and
# FIXTURES and SHOTS in the environment, as the window tests have them)
# qemu runs the arm64 window as the process the test started (no timeout
# in between), so that the window's _NET_WM_PID is the pid the test knows;
# every wait on it has a deadline of its own and the cleanup ends it.
arm64_window=$(cd "$(dirname "${1:?the arm64 varnastelle}")" && pwd)/$(basename "$1")
x86_window=${VARNASTELLE:?path of the x86-64 varnastelle}
. "$(dirname "$0")/../window/xvfb_lib.sh"
. "$(dirname "$0")/../window/board_lib.sh"
file -L "$arm64_window" | grep -q 'ARM aarch64' || fail "$arm64_window is no arm64 program"
qemu=$(command -v qemu-aarch64) || fail "no qemu-aarch64 (scripts/install-deps.sh arm64 installs qemu-user)"
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$qemu" "$arm64_window" >"$work/varnastelle-arm64"
chmod +x "$work/varnastelle-arm64"

# same_picture A B: the two shots differ in no pixel.
same_picture() { [ "$(compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1)" = 0 ]; }
menu_shown() { shoot "$1" && [ "$(cell_ink "$1" 1 1)" -gt 50 ]; }
# ended_well WHAT: the game started last ended by itself, with exit code 0
# and the farewell line.
ended_well() {
    wait_for_exit 60
    [ "$exit_code" = 0 ] || fail "$1 ended with exit code $exit_code, not 0"
    grep -q "^Thank You for playing Varnastelle" "$work/stdout" || fail "$1: no farewell line on standard output"
}
elapsed() { echo "$(( ($(date +%s%N) - $1) / 1000000 )) ms"; }

start_xvfb
# ---- 1. the x86-64 window's menu
VARNASTELLE=$x86_window start_game --drive-c "$FIXTURES/window"
retry 100 menu_shown x86-menu || fail "x86-64: the settings menu did not appear"
keys Escape space space space
retry 100 board_shown x86-board || fail "x86-64: play: the board's colours are not the fixture's (see $SHOTS/x86-board.png)"
keys Escape
ended_well x86-64

# ---- 2. the arm64 window under qemu, live
started=$(date +%s%N)
VARNASTELLE=$work/varnastelle-arm64 start_game --drive-c "$FIXTURES/window" --record "$work/arm64.rec"
echo "arm64: the window after $(elapsed "$started")"
arm64_menu() { menu_shown arm64-menu && same_picture arm64-menu x86-menu; }
retry 200 arm64_menu ||
    fail "arm64: the menu is not the x86-64 one: $(compare -metric AE "$SHOTS/arm64-menu.png" "$SHOTS/x86-menu.png" null: 2>&1) pixels differ"
echo "arm64: the menu after $(elapsed "$started"), the same as the x86-64 one in every pixel"
keys Escape space space space
retry 200 board_shown arm64-board || fail "arm64: play: the board's colours are not the fixture's (see $SHOTS/arm64-board.png)"
echo "arm64: the board after $(elapsed "$started")"
# moved_on BEFORE AFTER: a new shot AFTER differs from the shot BEFORE.
moved_on() { shoot "$2" && ! same_picture "$1" "$2"; }
retry 60 moved_on arm64-board arm64-play || fail "arm64: the time bar did not move on"
board_shown arm64-play || fail "arm64: the board changed as time went by (see $SHOTS/arm64-play.png)"
retry 60 moved_on arm64-play arm64-later || fail "arm64: the time bar did not move on again"
keys Escape
ended_well arm64
echo "arm64: quit after $(elapsed "$started"), exit code 0"

# ---- 3. the x86-64 window plays the arm64 game
WINDOW_TITLE='^Varnastelle' VARNASTELLE=$x86_window start_game --drive-c "$FIXTURES/window" --play "$work/arm64.rec"
keys minus minus
title_says() { [ "$(xdotool getwindowname "$WIN")" = "Varnastelle - $1" ]; }
retry 100 title_says $'playback at 1/4\xc3\x97' || fail "x86-64: the playback's title is '$(xdotool getwindowname "$WIN")', not at 1/4"
x86_play() { shoot x86-play && same_picture x86-play arm64-play; }
retry 300 x86_play ||
    fail "the x86-64 playback never showed the arm64 shot (last: $(compare -metric AE "$SHOTS/x86-play.png" "$SHOTS/arm64-play.png" null: 2>&1) pixels differ; see $SHOTS)"
echo "x86-64: the arm64 game's board, shown in the same pixels (1280x960) at the recorded moment"
keys Escape
wait_for_exit 60
[ "$exit_code" = 0 ] || fail "x86-64: Esc stopped the playback with exit code $exit_code, not 0"
echo PASS
