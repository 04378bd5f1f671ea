#!/usr/bin/env bash
# How quickly a gamepad's press reaches the game in the window, under an
# Xvfb of its own, beside a key's: from the press to the key in the keyboard
# buffer, for a button (X: a new colour for the block) and for a direction
# (the d-pad's left and right, in turn), over PRESSES presses each (default
# 25), and for a key (the arrows, through xdotool) over as many.
#
# The pad is the window's test pad (hosts/sdl/sdl_test_pad.h): a press is
# the moment this script appends "press BUTTON" to the pad's file, as a real
# pad's press is the moment its device has an event to read. Each press
# comes at a moment of its own, 100 to 300 ms after the one before, so that
# the presses fall all over the game's idle step. The times come from the
# game (VARNASTELLE_TRACE, hosts/sdl/sdl_trace.h): "pad-key" as a pad's key
# goes into the keyboard buffer, "pad-press" as the test pad hands its press
# to SDL (so the figure is split into the two parts), "key" as a key press
# reaches the game from the X server ("sent": the moment this script hands it
# to xdotool). All on the system clock, which $EPOCHREALTIME reads here.
#
# usage: bench/measure_pad.sh BUILD_DIR   (or the folder of a varnastelle)
set -euo pipefail
build=$(cd "${1:?usage: measure_pad.sh BUILD_DIR}" && pwd)
presses=${PRESSES:-25}
top=$(cd "$(dirname "$0")/.." && pwd)
export VARNASTELLE=$build/varnastelle FIXTURES=$top/tests/fixtures SHOTS=$build/bench-shots
export VARNASTELLE_TRACE=1 SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
source "$top/tests/window/xvfb_lib.sh"
source "$top/tests/window/pad_lib.sh"

now_ns() { local t=$EPOCHREALTIME; echo "${t/./}000"; }
# traced NAME: how many times the game has traced NAME so far.
traced() { awk -v n="$1" '$1 == "varnastelle-trace" && $2 == n { c++ } END { print c + 0 }' "$work/stderr"; }
# trace_time NAME K: the time of the K-th traced NAME.
trace_time() { awk -v n="$1" -v k="$2" '$1 == "varnastelle-trace" && $2 == n && ++seen == k { print $3; exit }' "$work/stderr"; }
# wait_traced NAME COUNT: until NAME has been traced COUNT times (10 s at most).
wait_traced() {
    for _ in $(seq 2000); do
        [ "$(traced "$1")" -ge "$2" ] && return 0
        sleep 0.005
    done
    fail "the game traced $1 only $(traced "$1") times, not $2"
}
pause_a_while() { sleep "0.$(( RANDOM % 200 + 100 ))"; }

start_xvfb
pad_file=$work/pad
: >"$pad_file"
export VARNASTELLE_TEST_PAD=$pad_file
start_game --drive-c "$FIXTURES/window"
wait_traced first-frame 1
keys Escape space space space
in_play() { shoot play && [ "$(graphics_pixel play 94 94)" = "${palette[5]}" ]; }  # cell (2, 2)
retry 50 in_play || fail "the game did not reach the board"
pad attach "wait 300"
pad_idle

# The game's CPU in play with the pad plugged in and left alone, as a share
# of one core over IDLE_SECONDS (default 10): waking for the pad costs
# nothing while it says nothing.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
idle_seconds=${IDLE_SECONDS:-10}
sleep 1
ticks_before=$(cpu_ticks)
sleep "$idle_seconds"
ticks_after=$(cpu_ticks)
awk -v t="$(( ticks_after - ticks_before ))" -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" \
    'BEGIN { printf "CPU in play, the pad plugged in and idle: %.2f%% of one core (%d s)\n", 100 * t / hz / s, s }'

# press_pad BUTTON LABEL: one press and its release; its times into $work/LABEL.
press_pad() {
    local keys_before presses_before sent
    pause_a_while
    keys_before=$(traced pad-key) presses_before=$(traced pad-press)
    sent=$(now_ns)
    printf 'press %s\n' "$1" >>"$pad_file"
    wait_traced pad-key $(( keys_before + 1 ))
    echo "$sent $(trace_time pad-press $(( presses_before + 1 ))) $(trace_time pad-key $(( keys_before + 1 )))" >>"$work/$2"
    pad "release $1" "wait 20"
    pad_idle
}
: >"$work/button" >"$work/direction"
for _ in $(seq "$presses"); do press_pad x button; done
for i in $(seq "$presses"); do
    if [ $(( i % 2 )) = 0 ]; then press_pad dpleft direction; else press_pad dpright direction; fi
done

# The keys, through one xdotool that reads its commands as they come.
: >"$work/key"
coproc SENDER { exec xdotool -; }
for i in $(seq "$presses"); do
    pause_a_while
    before=$(traced key)
    sent=$(now_ns)
    if [ $(( i % 2 )) = 0 ]; then echo "key Left" >&"${SENDER[1]}"; else echo "key Right" >&"${SENDER[1]}"; fi
    wait_traced key $(( before + 1 ))
    echo "$sent - $(trace_time key $(( before + 1 )))" >>"$work/key"
done
eval "exec ${SENDER[1]}>&-"
wait "$SENDER_PID" 2>/dev/null || true

# summary LABEL WHAT: median and max of each press's time, and of its part
# after the test pad handed it to SDL.
summary() {
    awk '{ print ($3 - $1) / 1e6 }' "$work/$1" | sort -n >"$work/$1.total"
    local parts=""
    if [ "$(cut -d' ' -f2 "$work/$1" | head -1)" != - ]; then
        awk '{ print ($3 - $2) / 1e6 }' "$work/$1" | sort -n >"$work/$1.part"
        parts=$(awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                   printf "; from SDL given the press: median %.1f ms, max %.1f", m, v[NR] }' "$work/$1.part")
    fi
    awk -v what="$2" -v parts="$parts" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%-32s %d presses: median %.1f ms, min %.1f, max %.1f%s\n", what, NR, m, v[1], v[NR], parts }' "$work/$1.total"
}
echo "press to the key in the keyboard buffer:"
summary button "  pad button (X)"
summary direction "  pad direction (d-pad)"
summary key "  key (an arrow, via xdotool)"

pad "press back" "press start" "wait 800" "release start" "release back"
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the game ended with exit code $exit_code"
