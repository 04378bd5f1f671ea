#!/usr/bin/env bash
# The Windows release's libretro core, varnastelle_libretro.dll from the zip,
# loaded by the tests' frontend built for Windows (LoadLibrary) and run under
# Wine: the whole game of tests/libretro/game.script, each shot and the sound
# so far equal to the (Linux) headless driver's replay of the same game, as
# tests/libretro/game_test.sh checks the Linux core; then the recordings
# corpus, each recording restored as a save state and played to the
# driver's last screen (tests/libretro/recordings_test.sh).
# usage: wine_libretro_test.sh ZIP FRONTEND.exe HEADLESS OUTPUT_DIR
set -euo pipefail
zip=${1:?the Windows release zip} frontend_exe=${2:?varna_libretro_frontend.exe} headless=${3:?varnastelle-headless}
out=${4:?the output folder}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
trap '"$here/wine_driver.sh" --stop "$out/wine"' EXIT
frontend=$("$here/wine_driver.sh" "$zip" "$out/wine" "$frontend_exe")
dll=$(find "$out/wine/game" -name varnastelle_libretro.dll | head -n 1)
[ -n "$dll" ] || { echo "FAIL: $(basename "$zip") holds no varnastelle_libretro.dll"; exit 1; }
"$here/../libretro/game_test.sh" "$frontend" "$dll" "$headless" "$here/../libretro/game.script" "$out/game"
"$here/../libretro/recordings_test.sh" "$frontend" "$dll" "$headless" "$here/../recordings" "$out/recordings"
