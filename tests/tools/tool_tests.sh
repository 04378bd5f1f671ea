#!/usr/bin/env bash
# Tests of varnastelle-levels on the shipped data and on small fixtures.
# Usage: tool_tests.sh TOOL SOURCE_DIR BUILD_DIR CASE
set -uo pipefail
tool="$1"; src="$2"; build="$3"; case="$4"
data="$src/data"; fixtures="$src/tests/fixtures/tools"
out="$build/test-output/tools"; mkdir -p "$out"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect CODE TEXT... -- COMMAND...: the exit code, and each TEXT somewhere
# in what the command wrote (stdout and stderr together).
expect() {
  local code="$1"; shift
  local texts=()
  while [ "$1" != "--" ]; do texts+=("$1"); shift; done
  shift
  local output status
  output="$("$@" 2>&1)"; status=$?
  if [ "$status" -ne "$code" ]; then
    fail "$* exited $status, not $code; it said:"; echo "$output"
    return
  fi
  for t in "${texts[@]}"; do
    grep -qF -- "$t" <<<"$output" || { fail "$* did not say: $t; it said:"; echo "$output"; }
  done
}

case "$case" in
round-trip)
  # to-text then from-text gives the same bytes, for every shipped level;
  # and the shipped text sources give the shipped level files.
  for n in $(seq 0 15); do
    "$tool" to-text "$data/LEV$n.dat" >"$work/LEV$n.txt" || fail "to-text LEV$n.dat"
    "$tool" from-text "$work/LEV$n.txt" "$work/LEV$n.dat" || fail "from-text LEV$n.txt"
    cmp -s "$data/LEV$n.dat" "$work/LEV$n.dat" || fail "LEV$n.dat changed in the round trip"
    "$tool" from-text "$data/levels/LEV$n.txt" "$work/src$n.dat" || fail "from-text levels/LEV$n.txt"
    cmp -s "$data/LEV$n.dat" "$work/src$n.dat" || fail "data/LEV$n.dat is not built from data/levels/LEV$n.txt"
  done
  # Blanks between digits, comments after a row and upper-case digits.
  "$tool" from-text "$fixtures/spaced.txt" "$work/spaced.dat" || fail "from-text spaced.txt"
  expect 0 "01234567" "89abcdef" -- "$tool" to-text "$work/spaced.dat"
  ;;
from-text-errors)
  expect 1 "7 rows (ending at line 8); a level has 8" -- "$tool" from-text "$fixtures/wrong-rows.txt" "$work/x.dat"
  expect 1 "wrong-length.txt:line 3: 7 cells; a row has 8" "line 10: 9 cells; a row has 8" \
    -- "$tool" from-text "$fixtures/wrong-length.txt" "$work/x.dat"
  expect 1 "line 4: 'g' is not a hex digit" -- "$tool" from-text "$fixtures/not-hex.txt" "$work/x.dat"
  [ -e "$work/x.dat" ] && fail "from-text wrote a level file from a bad text"
  ;;
check-faults)
  expect 1 "short.dat: error: only 40 bytes; a level file needs 64" "run-time error 100" \
    -- "$tool" check "$fixtures/short.dat"
  expect 1 "row 3, column 4 (byte 19): 16 is no colour byte" "row 8, column 5 (byte 60): 216 is no colour byte" \
    "run-time error 201" -- "$tool" check "$fixtures/bad-byte.dat"
  expect 1 "eight-lines.dat: error: written as lines: a line end at byte 8 (row 2, column 1)" \
    -- "$tool" check "$fixtures/eight-lines.dat"
  expect 1 "a text file, not a level file" -- "$tool" check "$data/levels/LEV0.txt"
  # Warnings only: bytes after the 64th, a board already in one colour.
  expect 0 "line-end.dat: warning: 66 bytes: the game reads the first 64 and never the 2 after them" \
    "line-end.dat: OK with warnings" -- "$tool" check "$fixtures/line-end.dat"
  expect 0 "uniform.dat: warning: the board is already all magenta" -- "$tool" check "$fixtures/uniform.dat"
  # One bad file among good ones makes the whole check fail, and each file is judged.
  expect 1 "LEV0.dat: OK" "short.dat: error" "LEV1.dat: OK" \
    -- "$tool" check "$data/LEV0.dat" "$fixtures/short.dat" "$data/LEV1.dat"
  expect 1 "error: cannot open" -- "$tool" check "$work/missing.dat"
  # Files the checker rejects are refused by the other commands too.
  expect 1 "only 40 bytes" -- "$tool" to-text "$fixtures/short.dat"
  expect 1 "written as lines" -- "$tool" solve "$fixtures/eight-lines.dat"
  ;;
usage)
  expect 2 "no command given" -- "$tool"
  expect 2 "unknown command 'frobnicate'" -- "$tool" frobnicate
  expect 2 "to-text takes one level file" -- "$tool" to-text
  expect 2 "--max wants a number from 1 to 1000, not 'many'" -- "$tool" solve "$data/LEV0.dat" --max many
  expect 2 "--colour wants a number from 0 to 15" -- "$tool" solve "$data/LEV0.dat" --colour 16
  expect 2 "is no planting" -- "$tool" replay "$data/LEV0.dat" "(9,1)=0"
  expect 0 "Usage: varnastelle-levels COMMAND" -- "$tool" --help
  ;;
shipped-levels)
  # Every level is valid, not in one colour, does not fall into one colour
  # under scans alone, and is won within the 49 plantings of one attempt,
  # also in its theme colour.
  for n in $(seq 0 15); do
    f="$data/LEV$n.dat"
    expect 0 "LEV$n.dat: OK (" -- "$tool" check "$f"
    "$tool" check "$f" | grep -q "warning" && fail "LEV$n.dat has warnings"
    expect 0 "LEV$n.dat: won in" -- "$tool" solve "$f" --max 49
    expect 0 "LEV$n.dat: in $(sed -n "$((n + 1))p" <<'NAMES'
black
blue
green
cyan
red
magenta
brown
light grey
dark grey
light blue
light green
light cyan
light red
light magenta
yellow
white
NAMES
) ($n): won in" -- "$tool" solve "$f" --colour "$n" --max 49
  done
  ;;
solve-limits)
  # A level that needs more plantings than allowed is reported unsolved.
  n="$("$tool" solve "$data/LEV15.dat" | sed -n 's/.*won in \([0-9]*\) plantings.*/\1/p')"
  [ -n "$n" ] || fail "no planting count from solve"
  expect 1 "no win found within $((n - 1)) plantings" -- "$tool" solve "$data/LEV15.dat" --max $((n - 1))
  # The line found wins when replayed with the game's scan.
  line="$("$tool" solve "$data/LEV4.dat" --colour 4 | sed 's/.*: (/(/')"
  expect 0 "# won: all red" -- "$tool" replay "$data/LEV4.dat" "$line"
  # A one-planting win is found and known to be the fewest possible.
  printf '00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n0000000f\n' >"$work/one.txt"
  "$tool" from-text "$work/one.txt" "$work/one.dat"
  expect 0 "won in 1 plantings (fewest possible), all black" -- "$tool" solve "$work/one.dat"
  # White cannot grow in a sea of black: every lone cell has an all-black
  # corner, and the scan after each planting takes it back.
  expect 1 "in white (15): no win found within 49 plantings" -- "$tool" solve "$work/one.dat" --colour 15
  ;;
render)
  for n in $(seq 0 15); do
    "$tool" render "$data/LEV$n.dat" "$out/LEV$n.png" || fail "render LEV$n.dat"
  done
  "$tool" render-logo "$data/tarn.gfx" "$out/logo-large.png" "$out/logo-small.png" || fail "render-logo"
  for f in "$out"/LEV{0..15}.png "$out"/logo-large.png "$out"/logo-small.png; do
    # The PNG signature, then the IHDR chunk: width and height, big-endian.
    [ "$(od -An -tx1 -N 8 "$f" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$f is no PNG"
    [ "$(od -An -tx1 -j 16 -N 8 "$f" | tr -d ' \n')" = 00000280000001e0 ] || fail "$f is not 640x480"
  done
  # Different boards make different pictures.
  cmp -s "$out/LEV0.png" "$out/LEV1.png" && fail "LEV0 and LEV1 render alike"
  expect 1 "cannot open" -- "$tool" render-logo "$work/none.gfx" "$work/a.png" "$work/b.png"
  ;;
logo-file)
  # The logo picture: CR LF after every line, no bare line feeds, at most 35
  # values a row and 57 rows, every value a colour number.
  f="$data/tarn.gfx"
  lines=$(wc -l <"$f"); crlf=$(grep -c $'\r$' "$f")
  [ "$lines" -eq "$crlf" ] || fail "tarn.gfx: $crlf of $lines lines end in CR LF"
  [ "$lines" -le 57 ] || fail "tarn.gfx has $lines rows"
  awk '{ sub(/\r$/, ""); if (NF > 35) bad = bad " row " NR " has " NF;
         for (i = 1; i <= NF; i++) if ($i !~ /^([0-9]|1[0-5])$/) bad = bad " row " NR " value " $i }
       END { if (bad != "") { print bad; exit 1 } }' "$f" || fail "tarn.gfx has bad rows or values"
  # git keeps its bytes: no end-of-line conversion.
  if git -C "$src" rev-parse >/dev/null 2>&1; then
    git -C "$src" check-attr text data/tarn.gfx | grep -q "text: unset" || fail "tarn.gfx is not -text in git"
  fi
  ;;
data-in-build)
  # c:\varna\ in the build tree holds the shipped data as it is.
  for f in "$data"/LEV{0..15}.dat "$data/tarn.gfx"; do
    cmp -s "$f" "$build/varna/$(basename "$f")" || fail "$build/varna/$(basename "$f") differs from $f"
  done
  ;;
install)
  # After installation the data sit in share/varnastelle/varna, beside the tool.
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
  for f in "$data"/LEV{0..15}.dat "$data/tarn.gfx"; do
    cmp -s "$f" "$work/prefix/share/varnastelle/varna/$(basename "$f")" || fail "installed $(basename "$f") differs"
  done
  [ -x "$work/prefix/bin/varnastelle-levels" ] || fail "varnastelle-levels is not installed"
  # The manual pages, compressed; the icons in the icon theme's sizes.
  for page in man1/varnastelle-levels.1 man1/varnastelle-headless.1; do
    gzip -t "$work/prefix/share/man/$page.gz" 2>/dev/null || fail "share/man/$page.gz is not installed"
  done
  if [ -d "$build/hosts/sdl" ]; then  # the window is built
    for size in 16 32 48 256; do
      f="$work/prefix/share/icons/hicolor/${size}x$size/apps/varnastelle.png"
      file "$f" | grep -q "PNG image data, $size x $size" || fail "no ${size}x$size icon in the icon theme"
    done
  fi
  expect 0 "LEV7.dat: OK" -- "$work/prefix/bin/varnastelle-levels" check "$work/prefix/share/varnastelle/varna/LEV7.dat"
  ;;
*)
  echo "unknown case $case"; exit 2 ;;
esac

[ "$failures" -eq 0 ] && echo "ok: $case" && exit 0
echo "$failures failure(s) in $case"; exit 1
