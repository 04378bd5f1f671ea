#!/usr/bin/env bash
# Plays the same scripts through two builds of the headless driver and
# reports any difference in what they print or how they exit: every script
# under tests/scripts, then COUNT random ones (keys, waits, clock settings,
# state, screen, pixel and cell reads) made from a fixed seed. For changes
# that must not change the game.
#
# usage: compare-headless.sh OLD-HEADLESS NEW-HEADLESS [COUNT [SEED]]
#   SCRIPTS=DIR plays the scripts of another tests/ folder (an older
#   checkout's, say, whose scripts the old driver understands), with its
#   fixtures.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1") new=$(realpath "$2") count=${3:-2000} seed=${4:-1}
tests=${SCRIPTS:-$top/tests}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differences=0

# run BINARY SCRIPT DRIVE-ARGS... : stdout and the exit code, in one file.
run() {
    local binary=$1 script=$2; shift 2
    (cd "$work/run" && timeout 120 "$binary" "$@" "$script" 2>&1; echo "exit code $?")
}

compare() {  # script, drive args...
    local script=$1; shift
    rm -rf "$work/run" && mkdir -p "$work/run"
    run "$old" "$script" "$@" >"$work/old.out"
    rm -rf "$work/run" && mkdir -p "$work/run"
    run "$new" "$script" "$@" >"$work/new.out"
    if ! cmp -s "$work/old.out" "$work/new.out"; then
        differences=$((differences + 1))
        echo "DIFFERS: $script"
        diff "$work/old.out" "$work/new.out" | head -n 10
    fi
}

scripts=0
while IFS= read -r script; do
    # A case plays a script of its own folder with its own header lines.
    headers=("$script")
    if [[ $script == *.case ]]; then
        shared=$(dirname "$script")/$(sed -n 's/^#! script: *//p' "$script" | head -n 1)
        headers=("$script" "$shared")
        script=$shared
    fi
    drive=$(sed -n 's/^#! drive-c: *//p' "${headers[@]}" | head -n 1)
    args=()
    [ -n "$drive" ] && args=(--drive-c "$tests/fixtures/$drive")
    # Scripts that run in a folder of their own are left out.
    cwd=$(sed -n 's/^#! cwd: *//p' "${headers[@]}" | head -n 1)
    [ -n "$cwd" ] && continue
    compare "$script" "${args[@]}"
    scripts=$((scripts + 1))
done < <(find "$tests/scripts" -name '*.script' -o -name '*.case' | sort)
echo "test scripts: $scripts compared, $differences differ"

# Random games: mostly play keys, some waits, a read every few lines.
mkdir -p "$work/random"
awk -v count="$count" -v seed="$seed" -v dir="$work/random" 'BEGIN {
    srand(seed)
    split("Enter Esc Space Up Down Left Right Home End PgUp PgDn Insert Delete F1 F5 F10 s c d e p k 1 2 y n S C D", keys, " ")
    nkeys = 0; for (k in keys) nkeys++
    for (n = 1; n <= count; n++) {
        file = sprintf("%s/%05d.script", dir, n)
        printf "clock %02d:%02d:%02d.%02d\n", int(rand() * 24), int(rand() * 60), int(rand() * 60), int(rand() * 100) > file
        lines = 20 + int(rand() * 120)
        for (i = 0; i < lines; i++) {
            r = rand()
            if (r < 0.55) print "key " keys[1 + int(rand() * nkeys)] > file
            else if (r < 0.80) print "wait " (1 + int(rand() * 1500)) > file
            else if (r < 0.88) print "state" > file
            else if (r < 0.93) print "screen" > file
            else if (r < 0.96) print "pixel " int(rand() * 640) " " int(rand() * 480) > file
            else if (r < 0.98) print "tones" > file
            else print "cell " (1 + int(rand() * 80)) " " (1 + int(rand() * 25)) > file
        }
        print "state" > file
        print "screen" > file
        close(file)
    }
}'
before=$differences
for script in "$work"/random/*.script; do
    compare "$script"
done
echo "random scripts: $count compared (seed $seed), $((differences - before)) differ"
[ "$differences" = 0 ]
