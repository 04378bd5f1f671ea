#!/usr/bin/env bash
# Plays one script of the test frontend on the core: its checks are the
# test (frontend_main.cpp lists the commands).
# usage: frontend_test.sh FRONTEND CORE SCRIPT OUTPUT_DIR
set -u
frontend=$1 core=$2 script=$3 out=$4
rm -rf "$out" && mkdir -p "$out"
timeout 120 "$frontend" "$core" "$script" "$out"
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: varna_libretro_frontend on $(basename "$script") exited $status (124: it ran out of its 120 s)"
  exit 1
fi
echo "PASS: $(basename "$script")"
