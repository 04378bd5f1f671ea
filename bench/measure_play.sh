#!/usr/bin/env bash
# CPU use and peak memory of the window game while a level is in play.
# Starts its own Xvfb, takes the game through the menu and the title screens
# to the first level, lets it play for SECONDS (default 20) and reports the
# CPU time it used (all threads, from /proc) as a share of one core, its peak
# resident memory, and the time from start to the menu on screen.
#
# usage: bench/measure_play.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "${1:?usage: measure_play.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-20}
top=$(cd "$(dirname "$0")/.." && pwd)
export VARNASTELLE=$build/varnastelle FIXTURES=$top/tests/fixtures SHOTS=$build/bench-shots
source "$top/tests/window/xvfb_lib.sh"
set +e

start_xvfb
t0=$(date +%s%N)
start_game
# The menu is on screen once its first row has lit pixels.
for _ in $(seq 200); do
    shoot menu && [ "$(cell_ink menu 1 1)" -gt 0 ] && break
    sleep 0.02
done
t_menu=$(( ($(date +%s%N) - t0) / 1000000 ))
keys Escape space space space

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
# Per thread, by name (the comm field may hold blanks: it is in brackets).
threads_cpu() {
    for stat in /proc/"$game_pid"/task/*/stat; do
        sed 's/^[0-9]* (\(.*\)) \(.*\)$/\1|\2/' "$stat" 2>/dev/null
    done | awk -F'|' '{ split($2, f, " "); t[$1] += f[12] + f[13] } END { for (n in t) print n "|" t[n] }'
}
before=$(cpu)
threads_cpu >"$work/threads.before"
sleep "$seconds"
after=$(cpu)
threads_cpu >"$work/threads.after"
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
threads=$(awk '/Threads/ {print $2}' "/proc/$game_pid/status")
shoot play
keys Escape
wait_for_exit 5

awk -v used="$(( after - before ))" -v hz="$ticks" -v s="$seconds" -v kb="$peak_kb" -v ms="$t_menu" -v th="$threads" \
    'BEGIN { printf "start to menu: %d ms\nCPU in play: %.2f%% of one core over %d s\npeak memory: %.1f MB (%d threads)\n", ms, 100 * used / hz / s, s, kb / 1024, th }'
# The threads that used any CPU in play (threads of one name added up).
awk -F'|' -v hz="$ticks" -v s="$seconds" '
    FNR == NR { before[$1] = $2; next }
    { used = $2 - before[$1]; name = $1; sub(/-[0-9]+$/, "-*", name); sum[name] += used }
    END { for (n in sum) if (sum[n] > 0) printf "  thread %-16s %.2f%%\n", n, 100 * sum[n] / hz / s }' \
    "$work/threads.before" "$work/threads.after" | sort -t'%' -k1,1
