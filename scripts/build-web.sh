#!/usr/bin/env bash
# Installs what is missing (install-deps.sh web) and builds Varnastelle for
# the web with Emscripten into build-web/site/ (index.html, page.js,
# style.css, colour_aid.js, gamepad.js, pad_choice.js, access.css, recording.js, share.js,
# scores.js, scores.css, resume.js, text_layer.js,
# varnastelle.js, varnastelle.wasm, varnastelle.data, the web app manifest,
# the icons and the service worker sw.js).
# usage: build-web.sh [BUILD-DIR]   (default: build-web at the top)
# Serve it with e.g.: cd build-web/site && python3 -m http.server 8000
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build-web}
"$top/scripts/install-deps.sh" web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$top/hosts/browser" -B "$dir" -DVARNA_WERROR=ON >/dev/null
cmake --build "$dir" -j"$(nproc)"
echo "Built $dir/site"
