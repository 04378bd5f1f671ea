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
# usage: run_script.sh HEADLESS SCRIPT FIXTURES OUTPUT_DIR
#        UPDATE=1 run_script.sh ...   rewrites the .out file instead
set -u
headless=$1 script=$2 fixtures=$3 output_dir=$4
expected=${script%.script}.out
name=$(basename "${script%.script}")
mkdir -p "$output_dir"
# The run happens inside the output folder: make every path absolute first.
headless=$(cd "$(dirname "$headless")" && pwd)/$(basename "$headless")
fixtures=$(cd "$fixtures" && pwd)
output_dir=$(cd "$output_dir" && pwd)

args=()
drive=$(sed -n 's/^#! drive-c: *//p' "$script" | head -n 1)
[ -n "$drive" ] && args+=(--drive-c "$fixtures/$drive")
want_exit=$(sed -n 's/^#! exit: *//p' "$script" | head -n 1)
want_exit=${want_exit:-0}
cwd=$(sed -n 's/^#! cwd: *//p' "$script" | head -n 1)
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
done < <(sed -n 's/^#! stderr: *//p' "$script")
exit $status
