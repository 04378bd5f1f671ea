#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# release files (scripts/release.sh, into build-release/dist), the arm64
# cross build (build-arm64), then the ordinary build, whose suite also
# installs or runs each release file as a player would (tests/release) and
# runs the arm64 build under qemu (tests/arm64), then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$top/scripts/install-deps.sh" test

run_suite() {  # build-dir, extra cmake options...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DVARNA_WERROR=ON -DVARNA_BUILD_BENCH=ON -DVARNA_BUILD_SERVER=ON -DVARNA_BUILD_LIBRETRO=ON \
    "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

# The packages the tests make are packaged by no one: unless a packager is
# named (DEBEMAIL or EMAIL), their Maintainer field says so, at an address
# of the reserved .invalid domain, which no mail ever reaches.
if [ -z "${DEBEMAIL:-}${EMAIL:-}" ]; then
    export DEBFULLNAME="Varnastelle test build" DEBEMAIL="test-build@varnastelle.invalid"
fi
echo "== release files"
"$top/scripts/release.sh" "$top/build-release/dist"
echo "== the arm64 build, tested under qemu by the suite (tests/arm64)"
VARNA_MAKE_ICON=$top/build-release/deb/tools/varnastelle_make_icon "$top/scripts/build-arm64.sh" "$top/build-arm64"
echo "== tests"
run_suite "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNA_RELEASE_DIR="$top/build-release/dist" \
  -DVARNA_ARM64_BUILD="$top/build-arm64/game" -DVARNA_WINDOWS_BUILD="$top/build-release/windows/game"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DVARNA_SANITIZE=ON

echo "== fuzzing the file readers and the game (libFuzzer, ${VARNA_FUZZ_SECONDS:=45} s each, side by side)"
# New inputs go to build-fuzz/corpus/<target>, findings to build-fuzz/artifacts/.
fuzz=$top/build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$fuzz" -DVARNA_WERROR=ON -DVARNA_FUZZ=ON -DVARNA_SANITIZE=ON \
  -DVARNA_BUILD_WINDOW=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz" -j"$jobs" --target varna_fuzzers
mkdir -p "$fuzz/artifacts"
pids=()
for target in level_file logo_picture headless_script recording recording_roundtrip; do
  mkdir -p "$fuzz/corpus/$target"
  (cd "$fuzz" && ./fuzz_$target -max_total_time="$VARNA_FUZZ_SECONDS" -rss_limit_mb=2048 -timeout=10 -max_len=2048 \
     -artifact_prefix="$fuzz/artifacts/$target-" "corpus/$target" "$top/tests/fuzz/corpus/$target" \
     >"$fuzz/$target.log" 2>&1) &
  pids+=($!)
done
fuzz_status=0
for pid in "${pids[@]}"; do wait "$pid" || fuzz_status=1; done
for target in level_file logo_picture headless_script recording recording_roundtrip; do
  echo "fuzz_$target: $(grep -E '^#[0-9]+' "$fuzz/$target.log" | tail -n 1)"
  grep -E '^Done|SUMMARY|ERROR' "$fuzz/$target.log" || true
done
if [ "$fuzz_status" != 0 ]; then echo "fuzzing found a fault: see $fuzz/artifacts/"; exit 1; fi
