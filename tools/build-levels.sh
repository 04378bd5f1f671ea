#!/usr/bin/env bash
# Builds data/LEV0.dat .. LEV15.dat from data/levels/LEV*.txt and checks
# them. Usage: tools/build-levels.sh [PATH-TO-varnastelle-levels]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
data="$here/../data"
tool="${1:-varnastelle-levels}"
for n in $(seq 0 15); do
  "$tool" from-text "$data/levels/LEV$n.txt" "$data/LEV$n.dat"
done
"$tool" check "$data"/LEV{0..15}.dat
