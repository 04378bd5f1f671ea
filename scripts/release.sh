#!/usr/bin/env bash
# Builds every release file from the checkout, installing what is missing
# (install-deps.sh release), with the version set in CMake in every name:
#
#   varnastelle-VERSION-windows-x64.zip   Windows: varnastelle.exe, varna\, the libretro core, README.txt, licences
#   varnastelle_VERSION_amd64.deb         Debian and Ubuntu
#   varnastelle_VERSION_arm64.deb         the same for 64-bit ARM (a Raspberry Pi's Debian), cross-built
#   varnastelle_libretro-VERSION-linux-arm64.zip
#                                         the libretro core alone, for ARM handhelds' RetroArch
#   varnastelle-VERSION-web.zip           the web page, for any static host, and LICENSE.txt
#   SHA256SUMS                            the files' SHA-256 sums
#
# usage: release.sh [DIST]   (default: dist/ at the top; it is made afresh)
# The builds go to build-release/ (VARNA_RELEASE_BUILD sets another folder).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dist=${1:-$top/dist}
build=${VARNA_RELEASE_BUILD:-$top/build-release}
"$top/scripts/install-deps.sh" release

if [ -n "$(git -C "$top" status --porcelain 2>/dev/null)" ]; then
    echo "release.sh: warning: the checkout has changes that are not committed; they go into the files" >&2
fi
rm -rf "$dist"
mkdir -p "$dist" "$build"
dist=$(cd "$dist" && pwd)

echo "== the Debian package"
"$top/scripts/build-deb.sh" "$build/deb" "$dist"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/deb/CMakeCache.txt")

echo "== the Debian package for arm64"
VARNA_DEB_ARCH=arm64 VARNA_MAKE_ICON=$build/deb/tools/varnastelle_make_icon \
    "$top/scripts/build-deb.sh" "$build/deb-arm64" "$dist"

echo "== the libretro core for arm64"
# The core and its card exactly as the arm64 package installs them
# (stripped), with the game's licence and a note of where they go.
stage=$build/libretro-arm64-stage
rm -rf "$stage"
mkdir -p "$stage"
dpkg-deb -x "$dist/varnastelle_${version}_arm64.deb" "$stage/root"
cp "$stage/root/usr/lib/aarch64-linux-gnu/libretro/varnastelle_libretro.so" \
    "$stage/root/usr/share/libretro/info/varnastelle_libretro.info" "$stage/"
rm -rf "$stage/root"
file "$stage/varnastelle_libretro.so" | grep -q 'ARM aarch64' ||
    { echo "release.sh: the arm64 package's core is no arm64 library" >&2; exit 1; }
cp "$top/LICENSE" "$stage/LICENSE.txt"
sed "s/@VERSION@/$version/g" "$top/packaging/libretro-README.txt.in" >"$stage/README.txt"
core_zip=varnastelle_libretro-$version-linux-arm64.zip
stamp=$(git -C "$top" log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || date +%Y%m%d%H%M.%S)
find "$stage" -exec touch -t "$stamp" {} +
(cd "$stage" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | zip -q -X -9 "$dist/$core_zip" -@)

echo "== the Windows build"
VARNA_MAKE_ICON=$build/deb/tools/varnastelle_make_icon "$top/scripts/build-windows.sh" "$build/windows" "$dist"

echo "== the web bundle"
"$top/scripts/install-deps.sh" web
"$top/scripts/build-web.sh" "$build/web"
# The site as it is built, the game's licence, and a picture of a level in
# play for the game's home page, where this bundle is served (the AppStream
# metainfo shows it once VARNA_HOMEPAGE names that home): drawn by the
# headless driver on its virtual clock, so every build draws the same.
name=varnastelle-$version-web
stage=$build/web-stage
rm -rf "$stage"
mkdir -p "$stage/screenshots"
cp -r "$build/web/site/." "$stage/"
cp "$top/LICENSE" "$stage/LICENSE.txt"  # the game's licence, for the site's owner
printf 'key Esc\nkey Space\nkey Space\nkey Space\nwait 1000\nshot %s\nkey Esc\n' "$stage/screenshots/play.png" |
    "$build/deb/varnastelle-headless" >/dev/null
[ -s "$stage/screenshots/play.png" ] || { echo "release.sh: no screenshot was drawn" >&2; exit 1; }
find "$stage" -exec touch -t "$stamp" {} +
(cd "$stage" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | zip -q -X -9 "$dist/$name.zip" -@)

cd "$dist"
files=("varnastelle-$version-windows-x64.zip" "varnastelle_${version}_amd64.deb" "varnastelle_${version}_arm64.deb"
       "$core_zip" "$name.zip")
for f in "${files[@]}"; do
    [ -f "$f" ] || { echo "release.sh: $f was not made" >&2; exit 1; }
done
sha256sum "${files[@]}" >SHA256SUMS
echo "== release $version in $dist"
for f in "${files[@]}" SHA256SUMS; do
    printf '%10d  %s\n' "$(stat -c %s "$f")" "$f"
done
