#!/usr/bin/env bash
# The arm64 package in an arm64 Debian 12 system, as a Raspberry Pi's would
# take it: dpkg installs it there (its dependencies are the system's own),
# and its headless driver, run by qemu through the kernel's binfmt_misc,
# plays level 0 with the installed data, to the same output as the x86-64
# driver's. Then the package is purged again.
#
# The system is made once by debootstrap (minbase, with the libraries the
# package depends on) and kept under ${XDG_CACHE_HOME:-~/.cache}/varnastelle,
# named by a hash of what goes into it; one that is missing or unfinished is
# made anew.
#
# usage: chroot_test.sh DEB HEADLESS   (HEADLESS: the x86-64 driver)
# Exits 77 (skipped) when it is not root or the kernel cannot run arm64
# programs (install-deps.sh arm64 registers qemu).
set -euo pipefail
deb=$(cd "$(dirname "${1:?the arm64 .deb}")" && pwd)/$(basename "$1")
headless=${2:?the x86-64 headless driver}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "skipped: debootstrap and chroot need root"; exit 77; }
grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null ||
    { echo "skipped: the kernel runs no arm64 programs (scripts/install-deps.sh arm64)"; exit 77; }

suite=bookworm mirror=http://deb.debian.org/debian
include=libsdl2-2.0-0,libpng16-16,libstdc++6,libx11-6
key=$(printf '%s\n' arm64 minbase "$suite" "$mirror" "$include" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/varnastelle
root=$cache/debian-$suite-arm64-$key
if [ ! -f "$root/.done" ]; then
    rm -rf "$root" "$root.new"
    mkdir -p "$cache"
    started=$SECONDS
    echo "Making the arm64 Debian system in $root (once)"
    timeout 1500 debootstrap --arch=arm64 --variant=minbase --include="$include" "$suite" "$root.new" "$mirror" \
        >"$cache/debootstrap-$key.log" 2>&1 || { tail -n 20 "$cache/debootstrap-$key.log"; fail "debootstrap failed"; }
    mv "$root.new" "$root"
    touch "$root/.done"
    echo "made in $(( SECONDS - started )) s"
fi

mounted=false
cleanup() {
    chroot "$root" dpkg --purge varnastelle >/dev/null 2>&1 || true
    rm -f "$root/tmp/varnastelle.deb" "$root/tmp/level0.script"
    if $mounted; then umount "$root/proc" || true; fi
}
trap cleanup EXIT
mount -t proc proc "$root/proc" && mounted=true
[ "$(timeout 60 chroot "$root" dpkg --print-architecture)" = arm64 ] || fail "the system in $root is no arm64 one"
cp "$deb" "$root/tmp/varnastelle.deb"
timeout 300 chroot "$root" dpkg -i /tmp/varnastelle.deb || fail "dpkg -i of $(basename "$deb") failed in the arm64 system"
echo "installed: $(chroot "$root" dpkg-query -W -f='${Package} ${Version} ${Architecture}' varnastelle)"
file "$root/usr/bin/varnastelle-headless" | grep -q 'ARM aarch64' || fail "the installed driver is no arm64 program"

# Level 0 played: moves, plantings, a tick, the state and the board.
cat >"$root/tmp/level0.script" <<'SCRIPT'
clock 10:20:30.40
key Esc
key Space
key Space
key Space
wait 800
key Right Down Enter
wait 1200
key Left Insert
state level turnsUsed score board
screen
key Esc
SCRIPT
timeout 120 chroot "$root" /usr/bin/varnastelle-headless /tmp/level0.script >"$root/tmp/arm64.out" 2>&1 ||
    { cat "$root/tmp/arm64.out"; fail "the installed driver failed in the arm64 system"; }
timeout 60 "$headless" "$root/tmp/level0.script" >"$root/tmp/x86-64.out" 2>&1 || fail "the x86-64 driver failed"
head -n 1 "$root/tmp/arm64.out"
grep -q '^{"level":0,' "$root/tmp/arm64.out" || fail "the installed driver did not play level 0"
diff "$root/tmp/x86-64.out" "$root/tmp/arm64.out" || fail "the arm64 system's game differs from the x86-64 driver's"
rm -f "$root/tmp/arm64.out" "$root/tmp/x86-64.out"
echo PASS
