#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Varnastelle needs that are missing.
# usage: install-deps.sh play|web|test
#   play: the window version; web: the web version (Emscripten, which runs
#   on Node.js); test: both, and what the tests play them with.
set -euo pipefail
what=${1:-play}

play=(build-essential cmake pkg-config libsdl2-dev libpng-dev)
web=(build-essential cmake emscripten nodejs)
case "$what" in
  play) packages=("${play[@]}") ;;
  web) packages=("${web[@]}") ;;
  test)
    packages=("${play[@]}" "${web[@]}"
              libgtest-dev libgmock-dev libbenchmark-dev
              xvfb xfonts-base xdotool imagemagick x11-utils sox
              clang libclang-rt-14-dev chromium) ;;
  *) echo "usage: install-deps.sh play|web|test" >&2; exit 2 ;;
esac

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
