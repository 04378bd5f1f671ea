#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" play
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNA_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target varnastelle
exec "$top/build/varnastelle" "$@"
