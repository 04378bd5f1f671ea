#!/usr/bin/env bash
# A whole game played on the core by the test frontend (game.script); each
# of its shots is then compared, pixel for pixel, with the headless
# driver's shot of the same game: the recording the core's save state held
# at that moment, replayed by the driver (--replay), whose last screen and
# tones are those of the core's frame and sound so far.
# usage: game_test.sh FRONTEND CORE HEADLESS SCRIPT OUTPUT_DIR [DRIVE_C]
#   DRIVE_C: the driver's drive C, when the script's system folder holds
#   data of its own (else the shipped data, which the core holds built in)
set -u
frontend=$1 core=$2 headless=$3 script=$4 out=$5
drive_c=()
[ -n "${6:-}" ] && drive_c=(--drive-c "$6")
rm -rf "$out" && mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

timeout 120 "$frontend" "$core" "$script" "$out" > "$out/frontend.log"
status=$?
cat "$out/frontend.log"
[ $status -eq 0 ] || fail "varna_libretro_frontend on game.script exited $status (124: it ran out of its 120 s)"

shots=$(sed -n 's/^shot \([^ ]*\) at frame.*/\1/p' "$out/frontend.log")
[ "$(echo "$shots" | wc -w)" -eq "$(grep -c '^shot ' "$script")" ] || fail "the frontend wrote fewer shots than game.script asks for"
tones_heard=0
for name in $shots; do
  printf 'shot %s\ntones\n' "$out/$name.headless.png" > "$out/$name.replay"
  # The driver's drive C is the shipped data, which the core holds built in,
  # or DRIVE_C.
  timeout 60 "$headless" "${drive_c[@]}" --replay "$out/$name.rec" "$out/$name.replay" > "$out/$name.headless.out" 2> "$out/$name.headless.err"
  status=$?
  [ $status -eq 0 ] || fail "varnastelle-headless --replay of $name.rec exited $status: $(cat "$out/$name.headless.err")"
  # A moment in the game is where its recording's player stopped; the
  # farewell is the game's own end.
  grep -qx -e 'end of recording' -e 'exit 0' "$out/$name.headless.out" || fail "the driver's replay of $name.rec did not end at the core's moment"
  if [[ $name == *-marks ]]; then
    timeout 30 "$frontend" --compare-marks "$out/$name.png" "$out/$name.headless.png" || fail "the core's $name is not the driver's shot with the colour marks over it (varna_libretro_frontend --compare-marks)"
  else
    timeout 30 "$frontend" --compare "$out/$name.png" "$out/$name.headless.png" || fail "the core's $name differs from the driver's (varna_libretro_frontend --compare)"
  fi
  timeout 30 "$frontend" --compare-tones "$out/$name.pcm" "$out/$name.headless.out" || fail "the core's sound up to $name differs from the driver's tones (varna_libretro_frontend --compare-tones)"
  tones_heard=$(grep -c '^tone ' "$out/$name.headless.out")
done
# The game's last shot comes after its plantings: their tones were heard.
[ "$tones_heard" -ge 3 ] || fail "the game's tones were not heard: $tones_heard by the last shot"
echo "PASS: $(echo "$shots" | wc -w) shots and $tones_heard tones the same as the driver's"
