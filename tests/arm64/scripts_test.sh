#!/usr/bin/env bash
# Every scripted game of tests/scripts played by the arm64 headless driver
# under qemu, each compared with the same .out file as the x86-64 driver's
# (tests/run_script.sh): one qemu start a game, one test for them all, so
# that ctest does not pay for seventy.
#
# usage: scripts_test.sh ARM64-BUILD SCRIPTS FIXTURES OUTPUT_DIR
set -uo pipefail
arm64=$1 scripts=$2 fixtures=$3 out=$4/arm64-scripts
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out/bin"
# run_script.sh runs the driver by its path: a wrapper of that name hands
# it to qemu. The driver's own folder, the arm64 build with its varna/, is
# drive C, as the x86-64 driver's is.
driver=$("$here/qemu_driver.sh" "$arm64/varnastelle-headless" "$out/bin") || exit 1

# The same games as tests/CMakeLists.txt plays: every .case, and every
# .script that no .case shares.
mapfile -t cases < <(find "$scripts" -name '*.case' | LC_ALL=C sort)
shared=()
for c in "${cases[@]}"; do shared+=("$(dirname "$c")/$(sed -n 's/^#! script: *//p' "$c" | head -n 1)"); done
games=("${cases[@]}")
while IFS= read -r s; do
    printf '%s\n' "${shared[@]}" | grep -qxF "$s" || games+=("$s")
done < <(find "$scripts" -name '*.script' | LC_ALL=C sort)
[ ${#games[@]} -ge 60 ] || { echo "FAIL: only ${#games[@]} games found under $scripts"; exit 1; }

passed=0 failed=()
for game in "${games[@]}"; do
    name=${game#"$scripts"/}
    if "$here/../run_script.sh" "$driver" "$game" "$fixtures" "$out/${name%/*}" >"$out/log" 2>&1; then
        passed=$((passed + 1))
    else
        failed+=("$name")
        echo "== $name"
        cat "$out/log"
    fi
done
echo "${#games[@]} games played by the arm64 driver: $passed as on x86-64, ${#failed[@]} otherwise"
[ ${#failed[@]} = 0 ] || { printf 'FAIL: %s\n' "${failed[@]}"; exit 1; }
