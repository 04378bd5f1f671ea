#!/usr/bin/env bash
# Every recording of the corpus (tests/recordings/*.rec, made by the window,
# the page and the headless driver) replayed by one build's headless driver
# to the final state and screen checked in beside it (NAME.out: what
# `varnastelle-headless --replay NAME.rec final.script` printed when it was
# made). Prints one line a recording, then the build's count.
#
# usage: replay_test.sh BUILD HOW DRIVER CORPUS OUTPUT_DIR
#   BUILD   the build's name in the lines printed (x86-64, arm64 ...)
#   HOW     native: DRIVER runs here; qemu: DRIVER is an arm64 program, run
#           under qemu-aarch64; wine: DRIVER is the Windows release zip, whose
#           varnastelle-headless.exe runs under Wine
set -uo pipefail
build=$1 how=$2 driver=$3 corpus=$(cd "$4" && pwd) out=$5/recordings/$1
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
case "$how" in
    native) ;;
    qemu) driver=$("$here/../arm64/qemu_driver.sh" "$driver" "$out/bin") || exit 1 ;;
    wine)
        trap '"$here/../release/wine_driver.sh" --stop "$out/bin"' EXIT
        driver=$("$here/../release/wine_driver.sh" "$driver" "$out/bin") || exit 1 ;;
    *) echo "replay_test.sh: HOW is native, qemu or wine, not $how" >&2; exit 2 ;;
esac
mapfile -t recordings < <(find "$corpus" -maxdepth 1 -name '*.rec' | LC_ALL=C sort)
[ ${#recordings[@]} -ge 6 ] || { echo "FAIL: only ${#recordings[@]} recordings in $corpus"; exit 1; }
failed=0
for rec in "${recordings[@]}"; do
    name=$(basename "$rec" .rec)
    [ -f "$corpus/$name.out" ] || { echo "FAIL: $name.rec has no $name.out"; failed=$((failed + 1)); continue; }
    (cd "$out" && timeout 120 "$driver" --replay "$rec" "$corpus/final.script") >"$out/$name.out" 2>"$out/$name.err"
    code=$?
    if diff -u "$corpus/$name.out" "$out/$name.out" >"$out/$name.diff"; then
        printf '%-8s %-24s same state and screen (%s)\n' "$build" "$name" "$(tail -n 1 "$out/$name.out")"
    else
        printf '%-8s %-24s DIFFERS (exit code %s)\n' "$build" "$name" "$code"
        cat "$out/$name.diff" "$out/$name.err"
        failed=$((failed + 1))
    fi
done
echo "$build: ${#recordings[@]} recordings, $(( ${#recordings[@]} - failed )) replayed to their state, $failed otherwise"
[ "$failed" = 0 ]
