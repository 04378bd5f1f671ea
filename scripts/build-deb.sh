#!/usr/bin/env bash
# Builds the Debian package varnastelle_VERSION_amd64.deb with CPack (see
# cmake/package.cmake): the game in /usr/games, the headless driver and the
# level tool in /usr/bin, the data in /usr/share/games/varnastelle/varna
# (where the game's default c:\varna\ finds it), the libretro core and its
# card where Debian's RetroArch finds them, built with Debian's
# hardening flags (dpkg-buildflags) and stripped.
# usage: build-deb.sh [BUILD-DIR [DEB-FOLDER]]   (default: build-deb at the
# top; the package goes to DEB-FOLDER, by default BUILD-DIR)
# VARNA_DEB_ARCH=arm64 cross-builds varnastelle_VERSION_arm64.deb instead
# (cmake/aarch64-linux-gnu.cmake, Debian's multiarch packages), with the
# native icon maker VARNA_MAKE_ICON names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "${1:-$top/build-deb}" && cd "${1:-$top/build-deb}" && pwd)
deb_folder=$(mkdir -p "${2:-$dir}" && cd "${2:-$dir}" && pwd)
"$top/scripts/install-deps.sh" package
arch=${VARNA_DEB_ARCH:-$(dpkg --print-architecture)}
cross=()
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    [ "$arch" = arm64 ] || { echo "build-deb.sh: no cross build for $arch (arm64 only)" >&2; exit 1; }
    [ -x "${VARNA_MAKE_ICON:-}" ] || { echo "build-deb.sh: an arm64 package needs VARNA_MAKE_ICON, a native icon maker" >&2; exit 1; }
    "$top/scripts/install-deps.sh" arm64
    # dpkg-buildflags and dpkg-shlibdeps (through CPack) take the target from here.
    export DEB_HOST_ARCH=$arch DEB_HOST_MULTIARCH=aarch64-linux-gnu
    cross=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake" -DVARNA_MAKE_ICON="$VARNA_MAKE_ICON")
fi

# Who packages it, for the Maintainer field and the changelog's signature:
# Debian's convention, DEBFULLNAME and DEBEMAIL (or EMAIL; either may also
# be "Name <address>"), as dch takes them; else git's user.name and
# user.email, as gbp dch does. The project has no address of its own.
packager_name=${DEBFULLNAME:-}
packager_email=${DEBEMAIL:-${EMAIL:-}}
if [[ $packager_email =~ ^(.*[^ ])\ *\<(.+)\>$ ]]; then
    packager_name=${packager_name:-${BASH_REMATCH[1]}}
    packager_email=${BASH_REMATCH[2]}
fi
packager_name=${packager_name:-$(git -C "$top" config user.name 2>/dev/null || true)}
packager_email=${packager_email:-$(git -C "$top" config user.email 2>/dev/null || true)}
if [ -z "$packager_name" ] || [ -z "$packager_email" ]; then
    echo "build-deb.sh: who is packaging? Set DEBFULLNAME and DEBEMAIL to your name and mail address (or git's" \
        "user.name and user.email): the package's Maintainer field needs them" >&2
    exit 1
fi

# Every hardening Debian has (bind now included); no compiler ident in the
# binaries, which strip would leave behind.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS) -fno-ident"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -fno-ident"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=None -DVARNA_WERROR=ON -DVARNA_BUILD_TESTS=OFF \
    -DVARNA_BUILD_SERVER=OFF -DVARNA_BUILD_LIBRETRO=ON -DCMAKE_INSTALL_PREFIX=/usr -DVARNA_INSTALL_GAMEDIR=games -DVARNA_INSTALL_GAMEDATADIR=share/games/varnastelle \
    "-DVARNA_DEB_MAINTAINER=$packager_name <$packager_email>" "${cross[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
changelog_version=$(sed -n '1s/^varnastelle (\([^)]*\)).*/\1/p' "$top/packaging/changelog")
[ "$changelog_version" = "$version" ] ||
    { echo "build-deb.sh: packaging/changelog begins with $changelog_version, not $version: add its entry" >&2; exit 1; }

rm -f "$dir"/varnastelle_*.deb
(cd "$dir" && cpack -G DEB >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log" >&2; exit 1; }
deb=varnastelle_${version}_$arch.deb
[ -f "$dir/$deb" ] || { echo "build-deb.sh: cpack made no $deb" >&2; cat "$dir/cpack.log" >&2; exit 1; }
[ "$deb_folder" = "$dir" ] || mv "$dir/$deb" "$deb_folder/$deb"
echo "Built $deb_folder/$deb ($(stat -c %s "$deb_folder/$deb") bytes)"
