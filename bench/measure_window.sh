#!/usr/bin/env bash
# The window game's costs, every figure in one run, under an Xvfb of its own
# (no GPU, as on a desktop without one):
#   - start to the menu drawn: from the moment the script starts the game to
#     the first frame presented in the window, over several starts, with
#     where the time went (SDL's video start, the window, the renderer, the
#     audio device);
#   - CPU of the game (all threads, from /proc) as a share of one core in
#     play, in the pause and at a text screen awaiting a line with its
#     cursor blinking (the colour census);
#   - key to the start of its tone: the first click after a silence and
#     clicks in a run;
#   - peak memory (VmHWM) and the number of threads.
# Beside each CPU figure: the X server's CPU over the same time, the work of
# showing what the game sent.
#
# The times come from the game itself: with VARNASTELLE_TRACE set it writes
# a line "varnastelle-trace NAME NANOSECONDS [DETAIL]" on stderr at each
# traced moment, on the system clock that `date +%s%N` reads here
# (hosts/sdl/sdl_trace.h). "key" is a key press as the game's event loop
# takes it from the X server (and "sent", the moment this script hands it to
# xdotool); "tone" is the moment the first sample of a
# tone goes to the audio device: the time the audio callback ran plus the
# sample's place in its buffer. A sound server plays a buffer some time
# after it gets it; that part of the delay is the server's and is not in
# the figure.
#
# usage: bench/measure_window.sh BUILD_DIR [SECONDS]
#   BUILD_DIR holds the varnastelle executable; SECONDS (default 20) is how
#   long each CPU figure is measured. SDL_AUDIODRIVER (default dummy) and
#   SDL_RENDER_DRIVER are handed to the game; STARTS (default 5) is how many
#   starts the start-up figure is taken over; STARTUP_ONLY=1 stops after it.
set -euo pipefail
build=$(cd "${1:?usage: measure_window.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-20}
starts=${STARTS:-5}
top=$(cd "$(dirname "$0")/.." && pwd)
export VARNASTELLE=$build/varnastelle FIXTURES=$top/tests/fixtures SHOTS=$build/bench-shots
export AUDIO_DRIVER=${SDL_AUDIODRIVER:-dummy} VARNASTELLE_TRACE=1
[ "$AUDIO_DRIVER" = disk ] && export SDL_DISKAUDIOFILE=${SDL_DISKAUDIOFILE:-/dev/null}
source "$top/tests/window/xvfb_lib.sh"

now_ns() { date +%s%N; }
# trace_time NAME [NTH]: the time of the NTH (default first) traced moment NAME.
trace_time() { awk -v n="$1" -v k="${2:-1}" '$1 == "varnastelle-trace" && $2 == n && ++seen == k { print $3; exit }' "$work/stderr"; }
wait_trace() {  # NAME: until the game has traced it (10 s at most)
    for _ in $(seq 500); do
        [ -n "$(trace_time "$1")" ] && return 0
        sleep 0.02
    done
    fail "the game traced no $1"
}
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'; }

start_xvfb
echo "renderer: ${SDL_RENDER_DRIVER:-as the game chooses}; audio driver: $AUDIO_DRIVER"

# ---- start-up, over several starts ----
: >"$work/startup"
for i in $(seq "$starts"); do
    t0=$(now_ns)
    start_game --drive-c "$FIXTURES/window"
    wait_trace first-frame
    {
        echo "total $(ms "$t0" "$(trace_time first-frame)")"
        # Each step from the one before, in the order they came.
        for step in main video window renderer audio first-frame; do
            at=$(trace_time $step)
            [ -n "$at" ] && echo "$at $step"
        done | sort -n | awk -v t0="$t0" '{ printf "%s %.1f\n", $2, ($1 - t0) / 1e6 - last; last = ($1 - t0) / 1e6 }'
    } >>"$work/startup"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
done
# The median of the starts, and each step's median (the sound device opens
# after the first frame, when the game opens it then).
echo "start to the menu drawn (median of $starts starts; min-max):"
for step in total main video window renderer first-frame audio; do
    grep "^$step " "$work/startup" | cut -d' ' -f2 | sort -n >"$work/values" || continue
    case $step in
        total) label="start to menu drawn" ;;
        main) label="  exec, libraries" ;;
        first-frame) label="  to the first frame" ;;
        audio) label="  audio (from the step before)" ;;
        *) label="  $step" ;;
    esac
    awk -v label="$label" '{ v[NR] = $1 }
        END { med = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "  %-22s %7.1f ms  (%.1f-%.1f)\n", label, med, v[1], v[NR] }' "$work/values"
done

[ -n "${STARTUP_ONLY:-}" ] && exit 0

# ---- the game at play ----
start_game --drive-c "$FIXTURES/window"
wait_trace first-frame
keys Escape space space space
in_play() { shoot play && [ "$(graphics_pixel play 94 94)" = "${palette[5]}" ]; }  # cell (2, 2)
retry 50 in_play || fail "the game did not reach the board"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/${1:-$game_pid}/stat"; }
# Run time of the threads alive now, in nanoseconds (finer than the ticks).
cpu_ns() { cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
max_threads=0
count_threads() {
    local n
    n=$(awk '/^Threads/ { print $2 }' "/proc/$game_pid/status")
    [ "$n" -gt "$max_threads" ] && max_threads=$n
    return 0
}
# measure_cpu LABEL: the game's CPU over $seconds, as a share of one core.
measure_cpu() {
    count_threads
    local t_before ns_before x_before t_after ns_after x_after
    t_before=$(cpu_ticks) ns_before=$(cpu_ns) x_before=$(cpu_ticks "$xvfb_pid")
    sleep "$seconds"
    t_after=$(cpu_ticks) ns_after=$(cpu_ns) x_after=$(cpu_ticks "$xvfb_pid")
    count_threads
    awk -v label="$1" -v t="$(( t_after - t_before ))" -v hz="$ticks" -v ns="$(( ns_after - ns_before ))" -v s="$seconds" \
        -v x="$(( x_after - x_before ))" \
        'BEGIN { printf "%-36s %5.2f%% of one core (%d s; live threads by schedstat %.3f%%; the X server %.2f%%)\n", label, 100 * t / hz / s, s, 100 * ns / 1e9 / s, 100 * x / hz / s }'
}

# Play: past the first second, when anything left from the start has settled.
sleep 1.5
measure_cpu "CPU in play:"

# Key to tone: S turns the sound on, then an arrow key clicks (100 Hz for
# 5 ms). The first clicks each come after a silence of 2.5 s, the others in
# a run, 0.3 s apart.
keys s
: >"$work/sent"
# One xdotool for all the clicks, reading its commands as they come: the
# time a click is sent is then not that of starting a program.
coproc SENDER { exec xdotool -; }
click() {  # KEY KIND
    echo "$(now_ns) $2" >>"$work/sent"
    echo "key $1" >&"${SENDER[1]}"
}
for key in Right Left Right; do
    sleep 2.5
    click "$key" silence
done
for key in Left Right Left Right Left Right; do
    sleep 0.3
    click "$key" run
done
sleep 0.5
eval "exec ${SENDER[1]}>&-"
wait "$SENDER_PID" 2>/dev/null || true
keys s
# Each arrow key the game took (SDLK_RIGHT, SDLK_LEFT) with the first tone
# after it, beside the moment the script sent it.
# Beside each, how long the speaker had been silent before it (a beep of the
# game's own, a forced planting, may come between the clicks).
awk '$1 == "varnastelle-trace" && $2 == "key" && ($4 == 1073741903 || $4 == 1073741904) { key = $3 }
     $1 == "varnastelle-trace" && $2 == "tone" {
         if (key != "") print key, $3, (last == "" ? -1 : (key - last) / 1e9)
         key = ""; last = $3
     }' "$work/stderr" >"$work/tones"
paste -d' ' "$work/sent" "$work/tones" >"$work/clicks"
awk '{ printf "%s%.1f (%.1f s)", (NR > 1 ? ", " : "key to tone, each click from the key taken, ms (silence before it): "), ($4 - $3) / 1e6, $5 } END { print "" }' "$work/clicks"
[ "$(wc -l <"$work/tones")" = "$(wc -l <"$work/sent")" ] ||
    fail "$(wc -l <"$work/sent") clicks sent, $(wc -l <"$work/tones") key-and-tone pairs traced"
awk '{ got = ($4 - $3) / 1e6; sent = ($4 - $1) / 1e6
       k = ($5 < 0 || $5 >= 1) ? "silence" : "run"; n[k]++; sg[k] += got; ss[k] += sent; if (got > mg[k]) mg[k] = got; if (sent > ms[k]) ms[k] = sent }
     END {
        for (k in n) printf "key to tone, %s %d clicks: from the key taken %.1f ms (max %.1f); from the key sent %.1f ms (max %.1f)\n",
            (k == "silence" ? "after 1 s of silence or more," : "within 1 s of a tone,"), n[k], sg[k] / n[k], mg[k], ss[k] / n[k], ms[k]
     }' "$work/clicks" | sort

# The pause (D): its message flickers until a key.
keys d
sleep 1
measure_cpu "CPU in the pause:"
keys space
# A text screen awaiting a line, its cursor blinking: the colour census (F5).
keys F5
sleep 1
shoot census
measure_cpu "CPU at the census, cursor blinking:"
keys Return

count_threads
peak_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$game_pid/status")
echo "peak memory: $(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }') MB (VmHWM); threads: at most $max_threads seen"
keys Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the game ended with exit code $exit_code"
