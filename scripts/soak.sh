#!/usr/bin/env bash
# Runs the tests that drive real programs (the window under Xvfb, the page
# in Chromium, the exe under Wine, the release files) again and again on
# two cores, while a build of the game keeps those two cores busy, and
# prints how often each one failed. A test that fails even once here is
# one that a loaded CI machine will fail some day.
#
# usage: soak.sh N [REGEX]
#   N      how many times each test runs
#   REGEX  the ctest names to run (default: ^(window|web|release)/)
# The tests run from the test build of scripts/test.sh (build-test, with
# the release files of build-release/dist); what is missing is made first.
# VARNA_SOAK_CORES sets other cores than 0,1. Each run's ctest log is kept
# in build-soak/run-K.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:?usage: soak.sh N [REGEX]}
regex=${2:-'^(window|web|release)/'}
cores=${VARNA_SOAK_CORES:-0,1}
case "$runs" in ''|*[!0-9]*) echo "soak.sh: N must be a number, not '$runs'" >&2; exit 2 ;; esac

build=$top/build-test
dist=$top/build-release/dist
soak=$top/build-soak
"$top/scripts/install-deps.sh" test
[ -f "$dist/SHA256SUMS" ] || "$top/scripts/release.sh" "$dist"
cmake -S "$top" -B "$build" -DVARNA_WERROR=ON -DVARNA_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNA_RELEASE_DIR="$dist" >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$soak"

# The load: the game built from clean, over and over, on the same cores.
load=$soak/load-build
cmake -S "$top" -B "$load" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNA_BUILD_TESTS=OFF >/dev/null
# In a process group of its own, so that it ends with every compiler in it.
setsid taskset -c "$cores" bash -c "while :; do cmake --build '$load' --clean-first -j2 >/dev/null 2>&1 || sleep 1; done" &
load_pid=$!
trap 'kill -- "-$load_pid" 2>/dev/null || true' EXIT

declare -A failed=() skipped=() ran=() slowest=()
names=()
started=$SECONDS
for run in $(seq "$runs"); do
    log=$soak/run-$run.log
    (cd "$build" && taskset -c "$cores" ctest -R "$regex" -j2 --output-on-failure) >"$log" 2>&1 || true
    while read -r name result seconds; do
        [ -n "${ran[$name]:-}" ] || { names+=("$name"); ran[$name]=0; failed[$name]=0; skipped[$name]=0; slowest[$name]=0; }
        ran[$name]=$(( ran[$name] + 1 ))
        case "$result" in
            Passed) ;;
            Skipped) skipped[$name]=$(( skipped[$name] + 1 )) ;;
            *) failed[$name]=$(( failed[$name] + 1 )) ;;
        esac
        whole=${seconds%.*}
        [ "${whole:-0}" -le "${slowest[$name]}" ] || slowest[$name]=$whole
    done < <(awk '
        # ctest'"'"'s line of a finished test: "N/M Test #K: NAME ....<result> S sec"
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / && / sec$/ {
            sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "")
            name = $1; seconds = $(NF - 1); result = $0
            sub(/^[^ ]+ [ .*]*/, "", result); sub(/ +[0-9.]+ sec$/, "", result); gsub(/ /, "-", result)
            print name, result, seconds
        }' "$log")
    echo "run $run of $runs: $(grep -E 'tests passed' "$log" || echo "no summary; see $log")"
done
[ ${#names[@]} -gt 0 ] || { echo "soak.sh: no test matched '$regex'" >&2; exit 1; }

echo
echo "$runs runs on cores $cores beside a build, in $(( SECONDS - started )) s:"
printf '%-40s %5s %7s %8s %12s\n' test runs failed skipped 'slowest (s)'
total_failed=0
for name in "${names[@]}"; do
    printf '%-40s %5d %7d %8d %12d\n' "$name" "${ran[$name]}" "${failed[$name]}" "${skipped[$name]}" "${slowest[$name]}"
    total_failed=$(( total_failed + failed[$name] ))
done
[ "$total_failed" = 0 ] || { echo "$total_failed failures: the logs are in $soak/"; exit 1; }
