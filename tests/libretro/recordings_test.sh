#!/usr/bin/env bash
# The recordings corpus (tests/recordings/*.rec, made by the window, the page
# and the headless driver) played by the core: each put into a save state
# and restored, so that the core replays it to its end, and the frame it
# shows then equals, pixel for pixel, the headless driver's shot of the
# recording's last screen.
# usage: recordings_test.sh FRONTEND CORE HEADLESS CORPUS OUTPUT_DIR
set -u
frontend=$1 core=$2 headless=$3 corpus=$4 out=$5
rm -rf "$out" && mkdir -p "$out"
mapfile -t recordings < <(find "$corpus" -maxdepth 1 -name '*.rec' | LC_ALL=C sort)
[ ${#recordings[@]} -ge 6 ] || { echo "FAIL: only ${#recordings[@]} recordings in $corpus"; exit 1; }
failed=0
for rec in "${recordings[@]}"; do
  name=$(basename "$rec" .rec)
  printf 'shot %s\n' "$out/$name.headless.png" > "$out/$name.script"
  if ! timeout 120 "$headless" --replay "$rec" "$out/$name.script" > "$out/$name.headless.out" 2>&1; then
    echo "FAIL: varnastelle-headless --replay $name.rec: $(tail -n 1 "$out/$name.headless.out")"
    failed=$((failed + 1))
    continue
  fi
  if ! timeout 120 "$frontend" --replay "$core" "$rec" "$out/$name.png"; then
    echo "FAIL: varna_libretro_frontend --replay $name.rec"
    failed=$((failed + 1))
  elif ! timeout 30 "$frontend" --compare "$out/$name.png" "$out/$name.headless.png"; then
    failed=$((failed + 1))
  else
    echo "$name: the core's last frame is the driver's"
  fi
done
echo "${#recordings[@]} recordings, $(( ${#recordings[@]} - failed )) played by the core to the driver's last screen"
[ "$failed" = 0 ]
