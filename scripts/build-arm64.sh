#!/usr/bin/env bash
# Cross-builds Varnastelle for 64-bit ARM Linux (arm64: a Raspberry Pi's
# Debian, for one) with Debian's cross compiler and multiarch libraries
# (cmake/aarch64-linux-gnu.cmake): the window game, the headless driver, the
# level tool, the data, the libretro core with the tests' frontend for it,
# and the unit tests, which the x86-64 build's suite runs under qemu-aarch64
# (tests/arm64, -DVARNA_ARM64_BUILD=BUILD-DIR/game).
#
# usage: build-arm64.sh [BUILD-DIR]
#   BUILD-DIR   default build-arm64 at the top: the cross build in
#               BUILD-DIR/game, a small native build of the icon maker in
#               BUILD-DIR/native
# VARNA_MAKE_ICON=PATH uses that native varnastelle_make_icon instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "${1:-$top/build-arm64}" && cd "${1:-$top/build-arm64}" && pwd)
jobs=${VARNA_JOBS:-$(nproc)}
"$top/scripts/install-deps.sh" arm64

# The icon maker runs at build time, so it is a native program.
make_icon=${VARNA_MAKE_ICON:-}
if [ -z "$make_icon" ]; then
    cmake -S "$top" -B "$dir/native" -DCMAKE_BUILD_TYPE=Release -DVARNA_BUILD_WINDOW=OFF -DVARNA_BUILD_TESTS=OFF \
        -DVARNA_BUILD_TOOLS=OFF >/dev/null
    cmake --build "$dir/native" -j"$jobs" --target varnastelle_make_icon
    make_icon=$dir/native/tools/varnastelle_make_icon
fi

cmake -S "$top" -B "$dir/game" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNA_WERROR=ON -DVARNA_MAKE_ICON="$make_icon" -DVARNA_BUILD_LIBRETRO=ON >/dev/null
cmake --build "$dir/game" -j"$jobs" --target varnastelle varnastelle-headless varnastelle-levels varna_unit_tests \
    varna_data varnastelle_libretro varna_libretro_frontend
file "$dir/game/varnastelle-headless" | grep -q 'ARM aarch64' ||
    { echo "build-arm64.sh: $dir/game/varnastelle-headless is no arm64 program" >&2; exit 1; }
echo "Built the arm64 game in $dir/game"
