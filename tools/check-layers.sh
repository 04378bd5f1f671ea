#!/usr/bin/env bash
# Checks that every include of the game's own headers runs downward through
# the layers that HACKING.md draws, and that no folder's files include each
# other in a circle. Plain bash, so it runs on any machine that builds the
# game.
# usage: check-layers.sh [TOP]   (default: the checkout this script is in)
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

# What each layer may include besides itself, bottom first. tools/, tests/
# and bench/ stand beside the game and may use any layer.
declare -A may_include=(
    [machine]=""
    [game]="machine"
    [screens]="game machine"
    [text]="screens game machine"
    [program]="text screens game machine"
    [hosts/middle]="program machine"
    [hosts/native]="hosts/middle program machine"
    [hosts/doubles]="hosts/middle program machine"
    [hosts/headless]="hosts/native hosts/doubles hosts/middle program machine"
    [hosts/sdl]="hosts/native hosts/middle program machine"
    [hosts/browser]="hosts/middle program machine"
    [hosts/libretro]="hosts/native hosts/middle program machine"
    [server]="hosts/native hosts/doubles hosts/middle program machine"
)
layers=(machine game screens text program hosts/middle hosts/native hosts/doubles hosts/headless hosts/sdl hosts/browser hosts/libretro server)

layer_of() {  # a path such as game/scan.h -> game
    case $1 in
        hosts/*) local rest=${1#hosts/}; echo "hosts/${rest%%/*}" ;;
        */*) echo "${1%%/*}" ;;
        *) echo "" ;;
    esac
}

faults=0
for layer in "${layers[@]}"; do
    [ -d "$layer" ] || continue
    for file in "$layer"/*.cpp "$layer"/*.h; do
        [ -f "$file" ] || continue
        while IFS= read -r included; do
            target=$(layer_of "$included")
            [ -z "$target" ] || [ "$target" = "$layer" ] && continue
            allowed=" ${may_include[$layer]} "
            if [[ "$allowed" != *" $target "* ]]; then
                echo "$file includes $included: $layer may not include $target"
                faults=$((faults + 1))
            fi
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done
done

# Circles inside a folder: a file's header and source count as one piece;
# a depth-first walk over the pieces finds any include that leads back.
declare -A edges state
for layer in "${layers[@]}"; do
    [ -d "$layer" ] || continue
    for file in "$layer"/*.cpp "$layer"/*.h; do
        [ -f "$file" ] || continue
        piece=${file%.*}
        while IFS= read -r included; do
            [ "$(layer_of "$included")" = "$layer" ] || continue
            other=${included%.*}
            [ "$other" = "$piece" ] || edges[$piece]+="$other "
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
        : "${edges[$piece]:=}"
    done
done

visit() {  # piece, path so far
    local piece=$1 path=$2
    state[$piece]=open
    for next in ${edges[$piece]:-}; do
        if [ "${state[$next]:-}" = open ]; then
            echo "circle of includes: $path -> $next"
            faults=$((faults + 1))
        elif [ -z "${state[$next]:-}" ]; then
            visit "$next" "$path -> $next"
        fi
    done
    state[$piece]=done
}
for piece in "${!edges[@]}"; do
    [ -z "${state[$piece]:-}" ] && visit "$piece" "$piece"
done

if [ "$faults" -gt 0 ]; then
    echo "$faults include(s) against the layers (see HACKING.md)"
    exit 1
fi
echo "includes run downward: ${layers[*]}"
