#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window; the
# headless driver is built beside it, for playing recordings back
# (varnastelle-headless --replay).
# It builds in build-play/, a folder of its own: it leaves the tests out,
# and that choice stays in the folder's CMake cache, so a shared build/
# would afterwards run no test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-play
"$top/scripts/install-deps.sh" play
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target varnastelle varnastelle-headless
exec "$build/varnastelle" "$@"
