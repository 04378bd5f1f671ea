#!/usr/bin/env bash
# The web bundle, as a site's owner gets it: varnastelle-VERSION-web.zip
# unpacked into an empty folder holds the page, the game and its data (the
# shipped levels and logo, byte for byte), the game's licence and the
# picture of a level in play for its home page; served as it stands, it
# plays in headless Chromium (tests/web/web_test.mjs, the same test as the
# built site's).
# usage: web_bundle_test.sh ZIP DATA-DIR CHROMIUM OUT-DIR
set -euo pipefail
zip=${1:?the web zip} data=${2:?data/} chromium=${3:?chromium} out=${4:?folder for the shots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/site"
(cd "$work/site" && unzip -q "$zip") || fail "cannot unpack $zip"
for f in index.html page.js style.css colour_aid.js gamepad.js pad_choice.js access.css recording.js share.js scores.js scores.css resume.js text_layer.js varnastelle.js varnastelle.wasm varnastelle.data screenshots/play.png LICENSE.txt; do
    [ -s "$work/site/$f" ] || fail "the bundle lacks $f"
done
grep -q '^MIT License' "$work/site/LICENSE.txt" || fail "the bundle's LICENSE.txt is not the MIT licence"
# Emscripten's package of the files: each shipped file's bytes lie in it.
for f in "$data"/LEV*.dat "$data/tarn.gfx"; do
    grep -qF -- "$(od -An -v -tx1 "$f" | tr -d ' \n')" <(od -An -v -tx1 "$work/site/varnastelle.data" | tr -d ' \n') ||
        fail "varnastelle.data lacks the bytes of $(basename "$f")"
done
[ "$(identify -format %wx%h "$work/site/screenshots/play.png")" = 640x480 ] || fail "screenshots/play.png is not 640x480"
echo "the bundle holds the page, the game, the data of $(ls "$data"/LEV*.dat | wc -l) levels and the logo, and the screenshot"
node "$(dirname "$0")/../web/web_test.mjs" \
    --site "$work/site" --data "$data" --chromium "$chromium" --out "$out"
