#!/usr/bin/env bash
# A varna folder in the frontend's system folder is the core's drive C in
# place of its built-in data: a folder holding tests/fixtures/window's
# levels and logo (a board of all sixteen colours), played into the board
# with three plantings. Each shot equals the headless driver's replay of
# the core's recording with that folder as its drive C, which refuses a
# recording made on other data: so the core played the folder's files.
# usage: system_folder_test.sh FRONTEND CORE HEADLESS FIXTURES OUTPUT_DIR
set -euo pipefail
frontend=$1 core=$2 headless=$3 fixtures=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out/system"
cp -r "$fixtures/window/varna" "$out/system/varna"
{
    printf 'clock 12:00:00.00\nsystem %s\n' "$out/system"
    printf 'frames 20\nkey return\nframes 60\n'
    printf 'press b\nframes 60\npress b\nframes 60\npress b\nframes 60\nshot board\n'
    printf 'press x\npress b\nframes 20\npress right\npress b\nframes 20\npress down\npress b\nframes 20\nshot planted\n'
} >"$out/system.script"
"$here/game_test.sh" "$frontend" "$core" "$headless" "$out/system.script" "$out/game" "$out/system"
