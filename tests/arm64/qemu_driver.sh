#!/usr/bin/env bash
# Writes FOLDER/NAME, a wrapper that runs the arm64 program PROGRAM under
# qemu-aarch64 with the same arguments, and prints its path. The program
# keeps its own path (qemu shows it as /proc/self/exe), so its drive C is
# still its own folder. qemu-aarch64 takes the arm64 C library from the
# multiarch folders (/lib/ld-linux-aarch64.so.1); every run has a deadline.
#
# usage: qemu_driver.sh PROGRAM FOLDER
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$2
file -L "$program" | grep -q 'ARM aarch64' || { echo "qemu_driver.sh: $program is no arm64 program" >&2; exit 1; }
mkdir -p "$folder"
wrapper=$(cd "$folder" && pwd)/$(basename "$program")
printf '#!/bin/sh\nexec timeout 120 qemu-aarch64 "%s" "$@"\n' "$program" >"$wrapper"
chmod +x "$wrapper"
echo "$wrapper"
