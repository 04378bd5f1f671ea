#!/usr/bin/env bash
# The Debian package, as a player's system takes it:
# 1. the validators: desktop-file-validate on its desktop entry,
#    appstreamcli (pedantic, no network) on its AppStream metainfo, lintian
#    on the package; each may leave only the note the README explains;
#    what the package says of itself: the MIT licence in its copyright file
#    and metainfo, no placeholder domain anywhere in it, and dependencies no
#    newer than the oldest system the README names has;
# 2. apt-get installs it (as root, or through sudo); varnastelle --version
#    runs, and the installed headless driver reaches level 0 with the
#    installed data, found by the default drive C;
# 3. apt-get purges it, and nothing of it is left.
# usage: package_test.sh DEB VERSION
# Exits 77 (skipped) when it can be neither root nor sudo, or when a
# varnastelle package is installed already (it is left alone).
set -euo pipefail
deb=$(cd "$(dirname "${1:?the .deb}")" && pwd)/$(basename "$1")
version=${2:?the version}
work=$(mktemp -d)
installed=false
sudo=()
cleanup() {
    if $installed; then "${sudo[@]}" apt-get purge -y -qq varnastelle >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- 1. validators
dpkg-deb -x "$deb" "$work/root"
desktop=$work/root/usr/share/applications/varnastelle.desktop
[ -f "$desktop" ] || fail "the package has no desktop entry"
echo "desktop-file-validate:"
desktop-file-validate "$desktop" || fail "desktop-file-validate found faults"
echo "  (no complaints)"
metainfo=$(find "$work/root/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(echo "$metainfo" | wc -l)" = 1 ] && [ -n "$metainfo" ] || fail "the package has not one metainfo file: $metainfo"
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo file is not named after its id $id"
echo "appstreamcli validate --pedantic --no-net $(basename "$metainfo"):"
timeout 120 appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt"; fail "appstreamcli found faults"; }
sed 's/^/  /' "$work/appstream.txt"
# The one note left in place (README, "The Debian package"): the game has no
# domain yet, so its id's first part is no top-level domain appstreamcli knows.
unexplained=$(grep -E '^[EWIP]: ' "$work/appstream.txt" | grep -vE '^I: [^ ]+:[0-9]+: cid-maybe-not-rdns [^ ]+$' || true)
[ -z "$unexplained" ] || fail "appstreamcli: $unexplained"
grep -qx '  <project_license>MIT</project_license>' "$metainfo" || fail "the metainfo's project_license is not MIT"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" ||
    fail "the metainfo has no release entry for $version"
echo "lintian:"
lintian --info "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian failed"; }
sed 's/^/  /' "$work/lintian.txt"
# The one note left in place (README, "The Debian package"): the headless
# driver and the level tool are programs, not games, so they are in /usr/bin.
unexplained=$(grep -E '^[EW]: ' "$work/lintian.txt" | grep -v ': package-section-games-but-has-usr-bin$' || true)
[ -z "$unexplained" ] || fail "lintian: $unexplained"

# The licence: the copyright file's paragraph for every file says MIT, and
# the MIT text is there in full.
copyright=$work/root/usr/share/doc/varnastelle/copyright
[ -f "$copyright" ] || fail "the package has no copyright file"
files_all_licence=$(awk 'BEGIN { RS = "" } /(^|\n)Files: \*\n/' "$copyright" | sed -n 's/^License: //p')
[ "$files_all_licence" = MIT ] || fail "the copyright file's 'Files: *' paragraph says License: '$files_all_licence', not MIT"
awk 'BEGIN { RS = "" } /^License: MIT\n/' "$copyright" | grep -q 'Permission is hereby granted, free of charge' ||
    fail "the copyright file has no License: MIT paragraph with the licence's text"
echo "copyright: every file under the MIT licence, its text in full"

# No placeholder domain: not in the control fields, not in any file (the
# compressed changelog and manual pages read through zcat).
placeholder='example\.(org|com|net)'
dpkg-deb -f "$deb" >"$work/control"
grep -Eiq "$placeholder" "$work/control" && fail "the control fields name a placeholder domain: $(grep -Ei "$placeholder" "$work/control")"
while IFS= read -r -d '' file; do
    case "$file" in *.gz) reader=(zcat) ;; *) reader=(cat) ;; esac
    grep -Eaiq "$placeholder" < <("${reader[@]}" "$file") && fail "${file#"$work/root"} names a placeholder domain"
done < <(find "$work/root" -type f -print0)
echo "no placeholder domain in the control fields or in any of $(find "$work/root" -type f | wc -l) files"

# Dependencies: each floor dpkg-shlibdeps gave is no newer than the oldest of
# the systems the README says the package installs on (Debian 12 and 13,
# Ubuntu 22.04 and 24.04) has. Ubuntu 22.04 is the oldest in every one:
# glibc 2.35, the GCC 12 runtime, SDL 2.0.20, libpng 1.6.37, libX11 1.7.5.
# (On Ubuntu 24.04 and Debian 13, libpng16-16t64 provides libpng16-16.)
# A floor above its ceiling, or a library that is not in the table, fails:
# either the README changes with it, or the code that raised it does.
declare -A ceiling=(
    [libc6]=2.35
    [libgcc-s1]=12
    [libstdc++6]=12
    [libsdl2-2.0-0]=2.0.20
    [libpng16-16]=1.6.37
    [libx11-6]=2:1.7.5
)
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no Depends field"
IFS=',' read -ra relations <<<"$depends"
relation_pattern='^([a-z0-9.+-]+)( \((>=|=) ([^)]+)\))?$'
for relation in "${relations[@]}"; do
    relation=$(echo "$relation" | sed 's/^ *//; s/ *$//')
    [[ $relation =~ $relation_pattern ]] ||
        fail "Depends: '$relation' is not one package with at most a floor"
    name=${BASH_REMATCH[1]} floor=${BASH_REMATCH[4]}
    [ -n "${ceiling[$name]:-}" ] ||
        fail "Depends: $name is new: check which version of it each system the README names has, then add it to the table"
    if [ -n "$floor" ] && ! dpkg --compare-versions "$floor" le "${ceiling[$name]}"; then
        fail "Depends: $name (>= $floor) is newer than ${ceiling[$name]}, which Ubuntu 22.04 has and the README promises"
    fi
    echo "depends: $name ${floor:+>= $floor }(at most ${ceiling[$name]})"
done

# ---- 2. installed
# A package of another architecture (the arm64 one) is installed and played
# in a system of its own instead: tests/arm64/chroot_test.sh.
if [ "$(dpkg-deb -f "$deb" Architecture)" != "$(dpkg --print-architecture)" ]; then
    echo "PASS (validated; the $(dpkg-deb -f "$deb" Architecture) package is installed and played in a system of its own by arm64/deb)"
    exit 0
fi
if [ "$(id -u)" != 0 ]; then
    if sudo -n true 2>/dev/null; then
        sudo=(sudo -n)
    else
        echo "skipped: installing a package needs root or sudo without a password"
        exit 77
    fi
fi
if dpkg-query -W -f='${Status}' varnastelle 2>/dev/null | grep -q 'install ok installed'; then
    echo "skipped: a varnastelle package is installed already (this test leaves it alone; remove it to run the test)"
    exit 77
fi
export DEBIAN_FRONTEND=noninteractive
installed=true
"${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install failed"; }
[ "$(dpkg-query -W -f='${Version}' varnastelle)" = "$version" ] || fail "dpkg does not know varnastelle $version"
dpkg-query -L varnastelle >"$work/files"
echo "installed $(wc -l <"$work/files") paths"

[ "$(/usr/games/varnastelle --version)" = "varnastelle $version" ] || fail "varnastelle --version: $(/usr/games/varnastelle --version)"
data=/usr/share/games/varnastelle/varna
for f in tarn.gfx LEV0.dat LEV15.dat; do [ -f "$data/$f" ] || fail "$data/$f is not installed"; done

# The installed game from its menu to level 0, with no --drive-c: the
# board in play is the installed LEV0.dat (bytes 200 + colour, row by row).
printf 'key Esc\nkey Space\nkey Space\nstate\nkey Space\nwait 200\nstate\nkey Esc\n' |
    (cd "$work" && HOME=$work /usr/bin/varnastelle-headless) >"$work/headless.out" 2>"$work/headless.err" ||
    { cat "$work/headless.out" "$work/headless.err"; fail "the installed headless driver failed"; }
expected_board=$(od -An -v -tu1 -w8 "$data/LEV0.dat" |
    awk '{ s = ""; for (i = 1; i <= NF; i++) s = s sprintf("%x", $i - 200); rows = rows (NR > 1 ? "," : "") "\"" s "\"" }
         END { print "[" rows "]" }')
grep -q '"level":0\b' "$work/headless.out" || fail "the installed game did not reach level 0: $(cat "$work/headless.out")"
grep -qF "\"board\":$expected_board" "$work/headless.out" ||
    fail "the board is not the installed LEV0.dat ($expected_board): $(cat "$work/headless.out")"
grep -qx 'exit 0' "$work/headless.out" || fail "the installed game did not end with exit 0"
echo "the installed game reached level 0 with the installed data (board $expected_board)"

# The installed core where the installed RetroArch, if any, looks for cores
# and their cards (its /etc/retroarch.cfg): it lists the game by its name.
if [ -f /etc/retroarch.cfg ]; then
    setting() { sed -n "s/^$1 *= *\"\\(.*\\)\"\$/\\1/p" /etc/retroarch.cfg | sed 's|/*$||'; }
    cores=$(setting libretro_directory) cards=$(setting libretro_info_path)
    [ -f "$cores/varnastelle_libretro.so" ] || fail "the core is not in RetroArch's libretro_directory $cores"
    grep -qx 'display_name = "Varnastelle"' "$cards/varnastelle_libretro.info" ||
        fail "the core's card is not in RetroArch's libretro_info_path $cards"
    echo "the core and its card are where RetroArch looks: $cores, $cards"
fi

# ---- 3. removed
"${sudo[@]}" apt-get purge -y -qq -o DPkg::Lock::Timeout=600 varnastelle >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get purge failed"; }
installed=false
dpkg-query -W -f='${Status}' varnastelle 2>/dev/null | grep -q 'installed' && fail "dpkg still lists varnastelle"
left=()
while read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$path" ]; then
        # A folder that others share (/usr/share/icons/...) may stay; the
        # package's own may not.
        case "$path" in *varnastelle*) left+=("$path") ;; esac
    elif [ -e "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done <"$work/files"
[ ${#left[@]} = 0 ] || fail "left after the purge: ${left[*]}"
echo "removed: nothing of the package is left"
echo PASS
