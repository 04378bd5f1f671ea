#!/usr/bin/env bash
# Debian's RetroArch loads the built core as a player's RetroArch would
# (retroarch -L CORE, no content) under Xvfb, runs 180 frames and takes its
# own screenshot of the core's picture (--max-frames-ss): the picture is the
# game's start-up menu, pixel for pixel the headless driver's shot of the
# same moment (3 s of the game's time: the core's clock follows the frames),
# shown in the 4:3 frame as the core shows it. RetroArch then ends of
# itself with exit code 0, the core unloaded.
# usage: menu_test.sh CORE FRONTEND HEADLESS
#   FRONTEND is the tests' varna_libretro_frontend (its --compare).
set -euo pipefail
core=$(realpath "${1:?the core}") frontend=${2:?varna_libretro_frontend} headless=${3:?varnastelle-headless}
export VARNASTELLE=${RETROARCH:-$(command -v retroarch || echo retroarch)}
source "$(dirname "$0")/../window/xvfb_lib.sh"
source "$(dirname "$0")/retroarch_lib.sh"
retroarch_config "$work/retroarch.cfg"
start_xvfb

# 180 frames: 3 s in, the menu is drawn and the text cursor, which the
# headless driver's shots never show, is in the dark half of its blink.
frames=180
rm -f "$SHOTS/menu.png"
launch_game -c "$work/retroarch.cfg" -L "$core" --max-frames=$frames --max-frames-ss \
    --max-frames-ss-path="$SHOTS/menu.png" --verbose
wait_for_exit 120
[ "$exit_code" = 0 ] || fail "retroarch ended with exit code $exit_code"
grep -q 'Loading dynamic libretro core from: "'"$core"'"' "$work/stderr" || fail "retroarch did not load $core"
grep -q 'Unloading core symbols' "$work/stderr" || fail "retroarch did not unload the core"
[ -s "$SHOTS/menu.png" ] || fail "retroarch took no screenshot after $frames frames"

printf 'wait %d\nshot %s\n' $(( frames * 1000 / 60 )) "$SHOTS/menu-headless.png" |
    bounded 60 "$headless" >"$work/headless.out" || fail "the headless driver failed: $(cat "$work/headless.out")"
bounded 60 "$frontend" --compare "$SHOTS/menu.png" "$SHOTS/menu-headless.png" >"$work/compare.out" ||
    fail "RetroArch's screenshot is not the game's menu: $(cat "$work/compare.out")"
echo "PASS: RetroArch $("$VARNASTELLE" --version 2>&1 | grep -o '[0-9][0-9.]*' | head -1) showed the game's menu after $frames frames, the headless driver's shot pixel for pixel"
