#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Varnastelle needs that are missing.
# usage: install-deps.sh play|server|windows|package|web|arm64|release|test
#   play     build the game and play it (the libretro core too: retroarch-dev
#            holds its libretro.h)
#   server   build the score server too (varnastelle-scores)
#   windows  cross-build the Windows release (mingw-w64, SDL2's and libpng's
#            Debian source packages: adds a deb-src entry when none is set)
#   package  make and check the Debian package (CPack, lintian, validators)
#   web      build the web version (Emscripten)
#   arm64    cross-build for 64-bit ARM Linux and run it here: the arm64
#            architecture added to dpkg, the cross compiler, SDL2's and
#            libpng's arm64 packages, qemu's user mode (registered with the
#            kernel, so that an arm64 system root runs in a chroot) and
#            debootstrap
#   release  all of the above, as scripts/release.sh needs them
#   test     everything the tests need: all of the above, the test tools
#            (GoogleTest for arm64 too), Xvfb, headless Chromium, Wine,
#            RetroArch
set -euo pipefail
what=${1:-play}

base=(build-essential cmake pkg-config libsdl2-dev libpng-dev)
libretro=(retroarch-dev)
server=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)
windows=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
         libz-mingw-w64-dev dpkg-dev zip)
package=(dpkg-dev file lintian desktop-file-utils appstream)
web=(emscripten nodejs zip)
arm64=(crossbuild-essential-arm64 libsdl2-dev:arm64 libpng-dev:arm64 qemu-user qemu-user-static binfmt-support
       debootstrap dpkg-dev file)
arm64_tests=(libgtest-dev:arm64 libgmock-dev:arm64)
tests=(libgtest-dev libgmock-dev libbenchmark-dev
       xvfb xfonts-base xdotool imagemagick x11-utils sox openbox
       clang libclang-rt-14-dev chromium wine64 unzip icoutils man-db groff-base
       python3 postgresql postgresql-common retroarch)

case "$what" in
  play) packages=("${base[@]}" "${libretro[@]}") ;;
  server) packages=("${base[@]}" "${server[@]}") ;;
  windows) packages=("${base[@]}" "${libretro[@]}" "${windows[@]}") ;;
  package) packages=("${base[@]}" "${libretro[@]}" "${package[@]}") ;;
  web) packages=("${base[@]}" "${web[@]}") ;;
  arm64) packages=("${base[@]}" "${libretro[@]}" "${arm64[@]}") ;;
  release) packages=("${base[@]}" "${libretro[@]}" "${server[@]}" "${windows[@]}" "${package[@]}" "${web[@]}" "${arm64[@]}") ;;
  test) packages=("${base[@]}" "${libretro[@]}" "${server[@]}" "${windows[@]}" "${package[@]}" "${web[@]}" "${arm64[@]}" "${tests[@]}"
                  "${arm64_tests[@]}") ;;
  *) echo "usage: install-deps.sh play|server|windows|package|web|arm64|release|test" >&2; exit 2 ;;
esac
sources_needed=false
case "$what" in windows|release|test) sources_needed=true ;; esac

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The arm64 packages come from the same archive once dpkg takes the
# architecture; apt then needs its lists anew.
arm64_wanted=false
case "$what" in arm64|release|test) arm64_wanted=true ;; esac
if $arm64_wanted && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg"
  "${sudo[@]}" dpkg --add-architecture arm64
  "${sudo[@]}" apt-get update -qq
fi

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
# qemu runs arm64 programs by name only once the kernel knows it as their
# interpreter (binfmt_misc): a system with systemd registers it as
# qemu-user-static is installed, a container has to be told.
if $arm64_wanted && [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    "${sudo[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
      echo "install-deps.sh: binfmt_misc cannot be mounted: the arm64 system root's tests will be skipped" >&2
  fi
  [ -e /proc/sys/fs/binfmt_misc/register ] && "${sudo[@]}" update-binfmts --enable qemu-aarch64 || true
fi

if $sources_needed && ! $updated && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'; then
  "${sudo[@]}" apt-get update -qq
fi
exit 0
