#!/usr/bin/env bash
# Cross-builds Varnastelle for 64-bit Windows with mingw-w64 and packs
# varnastelle-VERSION-windows-x64.zip: varnastelle.exe (SDL2, libpng and the
# C++ runtime linked in: it needs only Windows' own DLLs), the headless
# driver varnastelle-headless.exe (a console program: it replays and checks
# recordings on Windows as it does everywhere else), the varna folder of
# data beside them (drive C is the exe's folder, so c:\varna\ finds it),
# the libretro core varnastelle_libretro.dll with its card (for RetroArch's
# cores and info folders: the data is built into it) and a README.txt.
#
# SDL2 and libpng are built from the distribution's source packages
# (apt-get source) with their own CMake and cmake/mingw-w64-x86_64.cmake, and
# kept in ${XDG_CACHE_HOME:-~/.cache}/varnastelle/ under their versions, the
# compiler's and a hash of their build options, so only the first build pays
# for them (about 40 s for SDL2 with -j6) and a change of options builds afresh.
#
# usage: build-windows.sh [BUILD-DIR [ZIP-FOLDER]]
#   BUILD-DIR   default build-windows at the top (the game's cross build, and
#               a small native build of the icon maker in BUILD-DIR/native)
#   ZIP-FOLDER  where the zip goes (default BUILD-DIR)
# VARNA_MAKE_ICON=PATH uses that native varnastelle_make_icon instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "${1:-$top/build-windows}" && cd "${1:-$top/build-windows}" && pwd)
zip_folder=$(mkdir -p "${2:-$dir}" && cd "${2:-$dir}" && pwd)
jobs=$(nproc)
toolchain=$top/cmake/mingw-w64-x86_64.cmake
"$top/scripts/install-deps.sh" windows

compiler_version=$(x86_64-w64-mingw32-gcc-posix -dumpversion)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/varnastelle

# cross_build_library SOURCE-PACKAGE DEV-PACKAGE NAME CMAKE-OPTION...: the
# package's source as apt-get source gives it, built and installed into the
# cache; prints the installed prefix. The source of the installed native
# DEV-PACKAGE is taken when apt can fetch it, else the newest one it can
# (an archive may list a version whose files it does not hold). A prefix
# with its .done mark is taken as it is; its name holds a hash of the CMake
# options and of the toolchain file, so that other options never reuse it.
cross_build_library() {
    local package=$1 dev_package=$2 name=$3; shift 3
    local installed listed candidates=() version options_hash
    options_hash=$({ printf '%s\n' "$@"; cat "$toolchain"; } | sha256sum | cut -c1-10)
    installed=$(dpkg-query -W -f='${source:Version}' "$dev_package" 2>/dev/null || true)
    listed=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -Vru)
    [ -n "$listed" ] || { echo "build-windows.sh: apt knows no source of $package" >&2; exit 1; }
    grep -qxF "$installed" <<<"$listed" && candidates+=("$installed")
    for version in $listed; do [ "$version" = "$installed" ] || candidates+=("$version"); done
    local prefix
    for version in "${candidates[@]}"; do
        prefix=$cache/$name-$version-mingw-w64-x86_64-gcc$compiler_version-$options_hash
        if [ -f "$prefix/.done" ]; then
            echo "$prefix"
            return
        fi
    done
    local work source_version=
    work=$(mktemp -d "$cache/.build-$name.XXXXXX")
    for version in "${candidates[@]}"; do
        if (cd "$work" && apt-get source -qq --only-source "$package=$version" >/dev/null 2>"$work/source.log"); then
            source_version=$version
            break
        fi
        echo "build-windows.sh: apt-get source $package=$version failed; trying an older one" >&2
        find "$work" -mindepth 1 -delete
    done
    [ -n "$source_version" ] || { cat "$work/source.log" >&2; exit 1; }
    prefix=$cache/$name-$source_version-mingw-w64-x86_64-gcc$compiler_version-$options_hash
    echo "Building $name $source_version for Windows (once; kept in $prefix)" >&2
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    rm -rf "$prefix"
    local started=$SECONDS
    cmake -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/configure.log" 2>&1 ||
        { tail -n 30 "$work/configure.log" >&2; exit 1; }
    cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }
    echo "Configured and built $name $source_version in $(( SECONDS - started )) s with -j$jobs" >&2
    cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; exit 1; }
    # The licences of what is linked into the exe, for the zip.
    mkdir -p "$prefix/licence"
    for f in LICENSE.txt LICENSE COPYING; do
        [ -f "$source/$f" ] && cp "$source/$f" "$prefix/licence/$f"
    done
    echo "$source_version" >"$prefix/.done"
    rm -rf "$work"
    echo "$prefix"
}

mkdir -p "$cache"
# Only what the game uses: video, audio (the disk and dummy drivers stay
# for tests), events, timers, threads, and the game controllers: XInput
# (Xbox pads; SDL loads its DLL when it starts), DirectInput and raw input
# (other pads), HIDAPI (PlayStation and Switch pads; SDL's CMake offers its
# virtual joysticks, which the window's test pad needs, only with it). No
# haptics (the game never rumbles a pad) and no sensors: SDL's game
# controllers need neither.
sdl=$(cross_build_library libsdl2 libsdl2-dev sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_JOYSTICK=ON -DSDL_XINPUT=ON -DSDL_DIRECTX=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON \
    -DSDL_HIDAPI_LIBUSB=OFF -DSDL_VIRTUAL_JOYSTICK=ON \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF)
# SDL's CMake quietly leaves out a driver whose headers it cannot find: the
# build must hold every joystick driver named above.
sdl_config=$sdl/include/SDL2/SDL_config.h
for driver in SDL_JOYSTICK_XINPUT SDL_JOYSTICK_DINPUT SDL_JOYSTICK_RAWINPUT SDL_JOYSTICK_HIDAPI SDL_JOYSTICK_VIRTUAL; do
    grep -q "^#define $driver 1" "$sdl_config" ||
        { echo "build-windows.sh: SDL2 in $sdl was built without $driver" >&2; exit 1; }
done
! grep -q '^#define SDL_JOYSTICK_DISABLED' "$sdl_config" ||
    { echo "build-windows.sh: SDL2 in $sdl was built without joysticks" >&2; exit 1; }
mingw_lib=/usr/x86_64-w64-mingw32/lib
mingw_include=/usr/x86_64-w64-mingw32/include
png=$(cross_build_library libpng1.6 libpng-dev libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$mingw_lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_include")

# libretro.h, the one header a core needs, is Debian's (retroarch-dev, the
# same for every architecture): its folder alone joins the Windows build's
# includes, not the build machine's /usr/include.
libretro_headers=/usr/include/libretro-common
[ -f "$libretro_headers/libretro.h" ] ||
    { echo "build-windows.sh: no $libretro_headers/libretro.h (install-deps.sh windows installs retroarch-dev)" >&2; exit 1; }

# The icon maker runs at build time, so it is a native program.
make_icon=${VARNA_MAKE_ICON:-}
if [ -z "$make_icon" ]; then
    "$top/scripts/install-deps.sh" play
    cmake -S "$top" -B "$dir/native" -DCMAKE_BUILD_TYPE=Release -DVARNA_BUILD_WINDOW=OFF -DVARNA_BUILD_TESTS=OFF \
        -DVARNA_BUILD_TOOLS=OFF >/dev/null
    cmake --build "$dir/native" -j"$jobs" --target varnastelle_make_icon
    make_icon=$dir/native/tools/varnastelle_make_icon
fi

cmake -S "$top" -B "$dir/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DVARNA_WERROR=ON -DVARNA_BUILD_TESTS=OFF -DVARNA_BUILD_TOOLS=OFF \
    -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
    -DPNG_LIBRARY="$png/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$png/include" \
    -DZLIB_LIBRARY="$mingw_lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_include" \
    -DVARNA_MAKE_ICON="$make_icon" -DVARNA_BUILD_LIBRETRO=ON -DVARNA_LIBRETRO_HEADER_DIR="$libretro_headers" \
    -DVARNA_BUILD_LIBRETRO_FRONTEND=ON >/dev/null
# The tests' libretro frontend too (not in the zip): the release tests play
# the zip's core with it under Wine.
cmake --build "$dir/game" -j"$jobs" --target varnastelle varnastelle-headless varnastelle_libretro varna_data \
    varna_libretro_frontend
# The version is CMake's (project()), as the build gives it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/game/CMakeCache.txt")
[ -n "$version" ] || { echo "build-windows.sh: CMake gave no version" >&2; exit 1; }

# Nothing but Windows' own DLLs: a missing one would stop the exe before it
# could say anything.
for exe in varnastelle.exe varnastelle-headless.exe varnastelle_libretro.dll; do
    imports=$(x86_64-w64-mingw32-objdump -p "$dir/game/$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z')
    for dll in $imports; do
        case "$dll" in
            ADVAPI32.DLL|GDI32.DLL|IMM32.DLL|KERNEL32.DLL|MSVCRT.DLL|OLE32.DLL|OLEAUT32.DLL|SETUPAPI.DLL|SHELL32.DLL|\
            USER32.DLL|VERSION.DLL|WINMM.DLL|CFGMGR32.DLL|DINPUT8.DLL|UUID.DLL) ;;
            *) echo "build-windows.sh: $exe needs $dll, which Windows does not have" >&2; exit 1 ;;
        esac
    done
done

# The zip: the two exes, the core, varna\ and README.txt (CR LF) at its top, so that
# Windows' "Extract all" gives one folder of the game; LICENSE.txt is the
# game's licence, LICENSES.txt holds those of the libraries inside the exe.
name=varnastelle-$version-windows-x64
stage=$dir/stage/$name
rm -rf "$dir/stage"
mkdir -p "$stage/varna"
cp "$dir/game/varnastelle.exe" "$dir/game/varnastelle-headless.exe" "$dir/game/varnastelle_libretro.dll" "$stage/"
sed 's/$/\r/' "$dir/game/varnastelle_libretro.info" >"$stage/varnastelle_libretro.info"
cp "$top"/data/*.dat "$top"/data/*.gfx "$stage/varna/"
sed "s/@VERSION@/$version/g" "$top/hosts/sdl/windows/README.txt.in" | sed 's/$/\r/' >"$stage/README.txt"
sed 's/$/\r/' "$top/LICENSE" >"$stage/LICENSE.txt"  # the game's own licence
{
    printf 'Varnastelle for Windows links these libraries into varnastelle.exe;\r\n'
    printf 'their licences follow.\r\n'
    for part in "SDL2 $sdl" "libpng $png"; do
        set -- $part
        for f in "$2"/licence/*; do
            printf '\r\n===== %s (%s) =====\r\n\r\n' "$1" "$(basename "$f")"
            sed 's/\r$//; s/$/\r/' "$f"
        done
    done
    for doc in libz-mingw-w64-dev mingw-w64-x86-64-dev gcc-mingw-w64-base; do
        f=/usr/share/doc/$doc/copyright
        [ -f "$f" ] || continue
        printf '\r\n===== %s =====\r\n\r\n' "$doc"
        sed 's/\r$//; s/$/\r/' "$f"
    done
} >"$stage/LICENSES.txt"
# Stamps from the version's commit, so that the same source gives the same zip.
stamp=$(git -C "$top" log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || date +%Y%m%d%H%M.%S)
find "$stage" -exec touch -t "$stamp" {} +
rm -f "$zip_folder/$name.zip"
(cd "$stage" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | zip -q -X -9 "$zip_folder/$name.zip" -@)
echo "Built $zip_folder/$name.zip ($(stat -c %s "$zip_folder/$name.zip") bytes; varnastelle.exe $(stat -c %s "$dir/game/varnastelle.exe") bytes," \
    "varnastelle-headless.exe $(stat -c %s "$dir/game/varnastelle-headless.exe") bytes," \
    "varnastelle_libretro.dll $(stat -c %s "$dir/game/varnastelle_libretro.dll") bytes)"
