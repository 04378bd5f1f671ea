#!/usr/bin/env bash
# The libretro core's cost in Debian's RetroArch, under an Xvfb of its own
# (no GPU: Mesa's software OpenGL), each run SECONDS long:
#   - RetroArch alone, at its own menu (no core): what the frontend costs;
#   - RetroArch with the core, at the game's start-up menu;
#   - RetroArch with the core, in play (a board, the play clock ticking).
# Each figure is the CPU of RetroArch's process (all its threads, from
# /proc) and of the X server over the same time, as a share of one core,
# and the core's runs beside the one without a core.
#
# usage: bench/measure_retroarch.sh CORE [SECONDS]
#   CORE is the built varnastelle_libretro.so; SECONDS defaults to 60.
#   RETROARCH names the frontend (default: retroarch on PATH).
set -euo pipefail
core=$(realpath "${1:?usage: measure_retroarch.sh CORE [SECONDS]}")
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
export VARNASTELLE=${RETROARCH:-$(command -v retroarch || echo retroarch)} FIXTURES=$top/tests/fixtures
export SHOTS=${SHOTS:-$(dirname "$core")/bench-shots}
source "$top/tests/window/xvfb_lib.sh"
source "$top/tests/retroarch/retroarch_lib.sh"
retroarch_config "$work/retroarch.cfg"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# game_thread_ns: the run time of the core's game thread (named
# "varnastelle"), 0 when there is none.
game_thread_ns() {
    local task
    for task in /proc/"$game_pid"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null)" = varnastelle ] && { cut -d' ' -f1 "$task/schedstat"; return; }
    done
    echo 0
}
# measure LABEL: RetroArch's and the X server's CPU over $seconds, and the
# core's game thread's part of RetroArch's (the rest of the core's work, a
# frame's picture and sound, runs in RetroArch's main thread).
measure() {
    local before x_before g_before after x_after g_after
    before=$(cpu_ticks "$game_pid") x_before=$(cpu_ticks "$xvfb_pid") g_before=$(game_thread_ns)
    sleep "$seconds"
    game_running || fail "RetroArch ended during: $1"
    after=$(cpu_ticks "$game_pid") x_after=$(cpu_ticks "$xvfb_pid") g_after=$(game_thread_ns)
    awk -v label="$1" -v t="$(( after - before ))" -v x="$(( x_after - x_before ))" -v hz="$ticks" -v s="$seconds" \
        -v g="$(( g_after - g_before ))" \
        'BEGIN { printf "%-40s %6.1f%% of one core (the game thread %.2f%%; the X server %.1f%%)\n", label, 100 * t / hz / s, 100 * g / 1e9 / s, 100 * x / hz / s }' |
        tee -a "$work/figures"
}
stop_retroarch() {
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}
# settle: past the start, when the frontend's first frames and the core's
# start-up have gone by.
settle() { sleep 3; game_running || fail "RetroArch ended as it started: $(tail -n 3 "$work/stderr")"; }

start_xvfb
echo "RetroArch $("$VARNASTELLE" --version 2>&1 | grep -o '[0-9][0-9.]*' | head -1), $seconds s a run; the core: $core"

WINDOW_TITLE='RetroArch' start_game -c "$work/retroarch.cfg" --menu
settle
measure "RetroArch alone, at its menu:"
stop_retroarch

WINDOW_TITLE='RetroArch' start_game -c "$work/retroarch.cfg" -L "$core"
settle
measure "with the core, at the game's menu:"
# Into play: the menu's Esc, then the title cards and the first level's
# card, each passed with Space.
keys Escape space space space
# RetroArch's window shows the core's 640x480 frame scaled to its width:
# screen pixel (67, 112), inside the board's first cell of its second row,
# blue in the shipped first level, is read where that scale puts it.
on_board() {
    shoot play || return 1
    [ "$(pixel play $(( 67 * WIDTH / 640 )) $(( 112 * WIDTH / 640 )))" = "${palette[1]}" ]
}
retry 100 on_board || fail "the game did not reach the board in RetroArch (shot: $SHOTS/play.png)"
measure "with the core, in play:"
stop_retroarch
