#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Varnastelle needs that are missing.
# usage: install-deps.sh play|server|windows|package|web|release|test
#   play     build the game and play it
#   server   build the score server too (varnastelle-scores)
#   windows  cross-build the Windows release (mingw-w64, SDL2's and libpng's
#            Debian source packages: adds a deb-src entry when none is set)
#   package  make and check the Debian package (CPack, lintian, validators)
#   web      build the web version (Emscripten)
#   release  all three, as scripts/release.sh needs them
#   test     everything the tests need: all of the above, the test tools,
#            Xvfb, headless Chromium, Wine
set -euo pipefail
what=${1:-play}

base=(build-essential cmake pkg-config libsdl2-dev libpng-dev)
server=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)
windows=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
         libz-mingw-w64-dev dpkg-dev zip)
package=(dpkg-dev file lintian desktop-file-utils appstream)
web=(emscripten nodejs zip)
tests=(libgtest-dev libgmock-dev libbenchmark-dev
       xvfb xfonts-base xdotool imagemagick x11-utils sox openbox
       clang libclang-rt-14-dev chromium wine64 unzip icoutils man-db groff-base
       python3 postgresql postgresql-common)

case "$what" in
  play) packages=("${base[@]}") ;;
  server) packages=("${base[@]}" "${server[@]}") ;;
  windows) packages=("${base[@]}" "${windows[@]}") ;;
  package) packages=("${base[@]}" "${package[@]}") ;;
  web) packages=("${base[@]}" "${web[@]}") ;;
  release) packages=("${base[@]}" "${server[@]}" "${windows[@]}" "${package[@]}" "${web[@]}") ;;
  test) packages=("${base[@]}" "${server[@]}" "${windows[@]}" "${package[@]}" "${web[@]}" "${tests[@]}") ;;
  *) echo "usage: install-deps.sh play|server|windows|package|web|release|test" >&2; exit 2 ;;
esac
sources_needed=false
case "$what" in windows|release|test) sources_needed=true ;; esac

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
updated=false
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  updated=true
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Windows build compiles SDL2 and libpng from the distribution's own
# source packages (apt-get source): that needs a deb-src entry for the
# archives that serve libsdl2-dev and libpng-dev. When apt knows no source
# index at all, the entries that serve them are copied as deb-src entries
# (with their suites, components and keys).
if $sources_needed && ! apt-get indextargets --format '$(CREATED_BY)' | grep -qx Sources; then
  sites=$(apt-cache policy libsdl2-dev libpng-dev | sed -n 's|^ *[0-9]\+ \([a-z]\+://[^ ]*\) .* Packages$|\1|p' | sort -u)
  one_line= stanzas=
  while read -r entry site; do
    grep -qxF "$site" <<<"$sites" || continue
    file=${entry%:*} number=${entry##*:}
    case "$file" in
      *.sources)  # the number counts the file's stanzas
        stanzas+=$(awk -v n="$number" 'BEGIN { RS = "" } NR == n' "$file" | sed 's/^Types:.*/Types: deb-src/')$'\n\n' ;;
      *)  # the number is the line's
        one_line+=$(sed -n "${number}p" "$file" | sed 's/^deb\([ \t]\)/deb-src\1/')$'\n' ;;
    esac
  done < <(apt-get indextargets --format '$(SOURCESENTRY) $(SITE)' 'Created-By: Packages' | sort -u)
  [ -n "$one_line$stanzas" ] || { echo "install-deps.sh: no archive serves libsdl2-dev: cannot add a deb-src entry" >&2; exit 1; }
  if [ -n "$stanzas" ]; then
    echo "Adding source entries: /etc/apt/sources.list.d/varnastelle-deb-src.sources"
    printf '%s' "$stanzas" | "${sudo[@]}" tee /etc/apt/sources.list.d/varnastelle-deb-src.sources
  fi
  if [ -n "$one_line" ]; then
    echo "Adding source entries: /etc/apt/sources.list.d/varnastelle-deb-src.list"
    printf '%s' "$one_line" | "${sudo[@]}" tee /etc/apt/sources.list.d/varnastelle-deb-src.list
  fi
  updated=false
fi
if $sources_needed && ! $updated && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'; then
  "${sudo[@]}" apt-get update -qq
fi
exit 0
