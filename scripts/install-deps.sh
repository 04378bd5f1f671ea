#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Varnastelle needs that are missing.
# usage: install-deps.sh play|test
set -euo pipefail
what=${1:-play}

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev)
if [ "$what" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
             xvfb xfonts-base xdotool imagemagick x11-utils sox openbox
             clang libclang-rt-14-dev emscripten chromium nodejs)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
