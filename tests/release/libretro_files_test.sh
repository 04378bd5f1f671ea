#!/usr/bin/env bash
# The libretro core in every release file that holds it, where a player's
# frontend looks for it:
#   - each Debian package (amd64, arm64): the core in its architecture's
#     /usr/lib/TRIPLET/libretro, where Debian's RetroArch looks for cores,
#     and its card in /usr/share/libretro/info, naming this version;
#   - the arm64 core's zip: the core (an arm64 library, the very file of
#     the arm64 package), its card, the licence and a README;
#   - the Windows zip: varnastelle_libretro.dll and its card; the DLL needs
#     only Windows' own DLLs and exports every libretro function the Linux
#     core exports.
# usage: libretro_files_test.sh RELEASE_DIR VERSION
set -euo pipefail
dist=$(cd "${1:?the release folder}" && pwd)
version=${2:?the version}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# exports FILE: the libretro functions the core exports, one a line, sorted.
exports() {
    case "$1" in
        *.dll) x86_64-w64-mingw32-objdump -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *[0-9]*\] \(retro_.*\)$/\1/p' ;;
        *) nm -D --defined-only "$1" | awk '$3 ~ /^retro_/ { print $3 }' ;;
    esac | LC_ALL=C sort
}

for arch_triplet in amd64:x86_64-linux-gnu arm64:aarch64-linux-gnu; do
    arch=${arch_triplet%%:*} triplet=${arch_triplet#*:}
    deb=$dist/varnastelle_${version}_$arch.deb
    dpkg-deb -x "$deb" "$work/$arch"
    core=$work/$arch/usr/lib/$triplet/libretro/varnastelle_libretro.so
    card=$work/$arch/usr/share/libretro/info/varnastelle_libretro.info
    [ -f "$core" ] || fail "$(basename "$deb") has no ${core#"$work/$arch"}"
    [ -f "$card" ] || fail "$(basename "$deb") has no ${card#"$work/$arch"}"
    grep -qx "display_version = \"$version\"" "$card" || fail "the card in $(basename "$deb") does not name version $version"
    grep -qx 'supports_no_game = "true"' "$card" || fail "the card in $(basename "$deb") does not say the core needs no file"
    echo "$(basename "$deb"): ${core#"$work/$arch"} ($(stat -c %s "$core") bytes) and its card"
done
exports "$work/amd64/usr/lib/x86_64-linux-gnu/libretro/varnastelle_libretro.so" >"$work/linux.exports"
[ "$(wc -l <"$work/linux.exports")" -ge 20 ] || fail "the Linux core exports only: $(tr '\n' ' ' <"$work/linux.exports")"
grep -qx retro_run "$work/linux.exports" || fail "the Linux core exports no retro_run"

zip=$dist/varnastelle_libretro-${version}-linux-arm64.zip
unzip -q "$zip" -d "$work/arm64-zip"
[ "$(cd "$work/arm64-zip" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" = \
  "./LICENSE.txt ./README.txt ./varnastelle_libretro.info ./varnastelle_libretro.so " ] ||
    fail "$(basename "$zip") holds: $(cd "$work/arm64-zip" && find . -type f | tr '\n' ' ')"
cmp -s "$work/arm64-zip/varnastelle_libretro.so" "$work/arm64/usr/lib/aarch64-linux-gnu/libretro/varnastelle_libretro.so" ||
    fail "the core in $(basename "$zip") is not the arm64 package's"
file "$work/arm64-zip/varnastelle_libretro.so" | grep -q 'ARM aarch64' || fail "the core in $(basename "$zip") is no arm64 library"
exports "$work/arm64-zip/varnastelle_libretro.so" | cmp -s - "$work/linux.exports" ||
    fail "the arm64 core exports other functions than the x86-64 one"
echo "$(basename "$zip"): the arm64 package's core, its card, LICENSE.txt and README.txt"

zip=$dist/varnastelle-${version}-windows-x64.zip
unzip -q "$zip" -d "$work/windows"
dll=$work/windows/varnastelle_libretro.dll
[ -f "$dll" ] && [ -f "$work/windows/varnastelle_libretro.info" ] || fail "$(basename "$zip") has no varnastelle_libretro.dll and card at its top"
exports "$dll" >"$work/windows.exports"
diff -u "$work/linux.exports" "$work/windows.exports" >"$work/exports.diff" ||
    { cat "$work/exports.diff"; fail "the Windows core exports other functions than the Linux one"; }
imports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | LC_ALL=C sort | tr '\n' ' ')
for imported in $imports; do
    case "$imported" in
        KERNEL32.DLL|MSVCRT.DLL|USER32.DLL|ADVAPI32.DLL|SHELL32.DLL|OLE32.DLL) ;;
        *) fail "varnastelle_libretro.dll needs $imported, which Windows does not have" ;;
    esac
done
echo "$(basename "$zip"): varnastelle_libretro.dll exports the $(wc -l <"$work/linux.exports") libretro functions and needs only $imports"
echo PASS
