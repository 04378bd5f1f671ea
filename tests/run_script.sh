#!/usr/bin/env bash
# Plays one script through the headless driver and compares its standard
# output with the .out file beside it.
#
# Header lines the script may carry (the driver skips them as comments):
#   #! drive-c: DIR      drive C for this run, relative to tests/fixtures
#                        (default: the driver's own, i.e. the shipped data)
#   #! exit: N           the exit code expected (default 0)
#   #! stderr: TEXT      a text standard error must contain (may repeat)
#   #! cwd: DIR          run in this folder, relative to tests/fixtures
# Shots written with "shot NAME.png" land in the output folder given.
#
# One script may serve several cases that differ only in their fixture and
# what they expect: each case is a file NAME.case beside it, holding
#   #! script: FILE      the script to play, relative to the case's folder
# and the header lines above for this case (they come before the script's
# own). The expected output is NAME.out, and the case runs in a folder of its
# own under the output folder, so that the cases' shots stay apart.
#
# usage: run_script.sh HEADLESS SCRIPT-OR-CASE FIXTURES OUTPUT_DIR
#        UPDATE=1 run_script.sh ...   rewrites the .out file instead
set -u
headless=$1 script=$2 fixtures=$3 output_dir=$4
mkdir -p "$output_dir"
header_files=("$script")
if [[ $script == *.case ]]; then
  case_file=$script
  shared=$(sed -n 's/^#! script: *//p' "$case_file" | head -n 1)
  if [ -z "$shared" ] || [ ! -f "$(dirname "$case_file")/$shared" ]; then
    echo "FAIL: $case_file names no script beside it (#! script: FILE)"
    exit 1
  fi
  script=$(dirname "$case_file")/$shared
  header_files=("$case_file" "$script")
  expected=${case_file%.case}.out
  name=$(basename "${case_file%.case}")
  output_dir=$output_dir/$name
  mkdir -p "$output_dir"
else
  expected=${script%.script}.out
  name=$(basename "${script%.script}")
fi
header() { sed -n "s/^#! $1: *//p" "${header_files[@]}"; }
# The run happens inside the output folder: make every path absolute first.
headless=$(cd "$(dirname "$headless")" && pwd)/$(basename "$headless")
fixtures=$(cd "$fixtures" && pwd)
output_dir=$(cd "$output_dir" && pwd)

args=()
drive=$(header drive-c | head -n 1)
[ -n "$drive" ] && args+=(--drive-c "$fixtures/$drive")
want_exit=$(header exit | head -n 1)
want_exit=${want_exit:-0}
cwd=$(header cwd | head -n 1)
run_dir=$output_dir
[ -n "$cwd" ] && run_dir=$fixtures/$cwd

actual=$output_dir/$name.actual
errors=$output_dir/$name.stderr
script_abs=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
(cd "$run_dir" && timeout 600 "$headless" "${args[@]}" "$script_abs") >"$actual" 2>"$errors"
got_exit=$?

status=0
if [ "${UPDATE:-0}" = 1 ]; then
  cp "$actual" "$expected"
  echo "updated $expected"
elif ! diff -u "$expected" "$actual"; then
  echo "FAIL: output of $name differs from $(basename "$expected")"
  status=1
fi
if [ "$got_exit" != "$want_exit" ]; then
  echo "FAIL: $name exited with $got_exit, expected $want_exit"
  cat "$errors"
  status=1
fi
while IFS= read -r text; do
  if ! grep -qF -- "$text" "$errors"; then
    echo "FAIL: standard error of $name lacks: $text"
    cat "$errors"
    status=1
  fi
done < <(header stderr)
exit $status
