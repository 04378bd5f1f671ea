#!/usr/bin/env bash
# Unpacks the Windows release zip into FOLDER/game, readies a Wine prefix of
# its own in FOLDER/prefix (wineboot, once), writes FOLDER/varnastelle-headless,
# a wrapper that runs the zip's varnastelle-headless.exe under Wine (Debian's
# wine64) with the same arguments, and prints the wrapper's path. With
# PROGRAM, a Windows program of the tests' own (the libretro test frontend)
# is put beside the zip's files and wrapped instead, as FOLDER/NAME. Arguments
# that are absolute Linux paths reach the exe as the Windows paths Wine
# gives them (Z:\...), as a player's command prompt would type them; drive C
# is the exe's own folder, with the zip's varna\ beside it. No X server is
# needed: the driver is a console program.
#
# usage: wine_driver.sh ZIP FOLDER [PROGRAM.exe]
#        wine_driver.sh --stop FOLDER   (ends the prefix's wineserver)
# Every run has a deadline of its own, and one that overruns it says so.
set -euo pipefail
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

if [ "$1" = --stop ]; then
    [ -d "$2/prefix" ] || exit 0
    WINEPREFIX=$(cd "$2/prefix" && pwd) timeout -k 5 30 "$wineserver" -k 2>/dev/null || true
    exit 0
fi
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(mkdir -p "$2" && cd "$2" && pwd)
[ -x "$wine" ] || { echo "wine_driver.sh: no wine64 (scripts/install-deps.sh test installs it)" >&2; exit 1; }
[ -f "$zip" ] || { echo "wine_driver.sh: no Windows release zip $zip" >&2; exit 1; }
rm -rf "$folder/game"
mkdir -p "$folder/game" "$folder/home"
timeout 60 unzip -q "$zip" -d "$folder/game" || { echo "wine_driver.sh: unzip $zip failed or ran past 60 s" >&2; exit 1; }
exe=$(find "$folder/game" -name varnastelle-headless.exe | head -n 1)
[ -n "$exe" ] || { echo "wine_driver.sh: $zip holds no varnastelle-headless.exe" >&2; exit 1; }
if [ -n "${3:-}" ]; then
    [ -f "$3" ] || { echo "wine_driver.sh: no program $3" >&2; exit 1; }
    cp "$3" "$(dirname "$exe")/"
    exe=$(dirname "$exe")/$(basename "$3")
fi
name=$(basename "$exe" .exe)

# Wine reads Linux's file names in the locale's character set: UTF-8, as
# they are, whatever the environment says.
wine_env=(WINEPREFIX="$folder/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$folder/home" LC_ALL=C.UTF-8)
started=$SECONDS
if ! env -u DISPLAY "${wine_env[@]}" timeout -k 5 120 "$wine" wineboot --init >"$folder/wineboot.log" 2>&1; then
    echo "wine_driver.sh: wineboot --init failed or ran past 120 s: $(tail -n 5 "$folder/wineboot.log")" >&2
    exit 1
fi
echo "wine_driver.sh: wineboot --init took $(( SECONDS - started )) s" >&2

wrapper=$folder/$name
cat >"$wrapper" <<EOF
#!/usr/bin/env bash
# $name.exe beside the files of $(basename "$zip") under Wine (tests/release/wine_driver.sh)
args=()
for arg in "\$@"; do
    case \$arg in
        /*) arg="Z:\${arg//\\//\\\\}" ;;
    esac
    args+=("\$arg")
done
unset DISPLAY
export $(printf '%q ' "${wine_env[@]}")
timeout -k 5 120 $(printf '%q %q' "$wine" "$exe") "\${args[@]}"
code=\$?
[ "\$code" != 124 ] || echo "wine64 $name.exe ran past its deadline of 120 s" >&2
exit "\$code"
EOF
chmod +x "$wrapper"
echo "$wrapper"
