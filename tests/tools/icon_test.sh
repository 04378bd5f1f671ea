#!/usr/bin/env bash
# The icon maker on the shipped logo picture: every size is a square PNG of
# that size; from 32 pixels up each cell of the picture (its black edges cut
# off) is a square of whole pixels of the cell's colour, centred, and where
# the picture is too tall the square keeps its foot, so that every cell of
# the lettering is in the 32-pixel icon; below 32 pixels the shrunk picture
# keeps its mean colour. The Windows icon holds the same pictures, each one
# as the PNG of its size shows it.
# usage: icon_test.sh MAKE_ICON DATA-DIR OUT-DIR
set -euo pipefail
make_icon=${1:?} data=${2:?} out=${3:?}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
palette=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
         555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)

# Hexadecimal digits to a number, in any awk.
hex='function hx(t, i, n) { for (i = 1; i <= length(t); i++) n = n * 16 + index("0123456789ABCDEF", substr(t, i, 1)) - 1; return n }
'

# The picture's cells "x y colour", 0-based, cut to the cells that are not
# black at its edges; its width and height.
tr -d '\r' <"$data/tarn.gfx" | awk '
    { for (i = 1; i <= NF; i++) { v[i, NR] = $i % 16; if ($i % 16 != 0) {
          if (!any || i < l) l = i; if (!any || i > r) r = i; if (!any || NR < t) t = NR; b = NR; any = 1 } }
      if (NF > cols) cols = NF }
    END { print r - l + 1, b - t + 1 > "/dev/stderr"
          for (y = t; y <= b; y++) for (x = l; x <= r; x++) print x - l, y - t, ((x, y) in v) ? v[x, y] : 0 }' \
    >"$work/cells" 2>"$work/size"
read -r width height <"$work/size"
longest=$(( width > height ? width : height ))
echo "the logo picture: $width x $height cells once its black edges are cut off"
# The last row of the picture without a black cell: below it is the lettering.
lettering_top=$(awk -v h="$height" '{ if ($3 == 0) black[$2] = 1 } END { for (y = h - 1; y >= 0; y--) if (!(y in black)) { print y + 1; exit } }' "$work/cells")

for size in 16 24 32 48 64 128 256; do
    "$make_icon" "$data" "$work/$size.png" "$size" || fail "make_icon at $size"
    cp "$work/$size.png" "$out/icon-$size.png"
    [ "$(identify -format %wx%h "$work/$size.png")" = "${size}x$size" ] || fail "the $size icon is not ${size}x$size"
    convert "$work/$size.png" -depth 8 "rgb:$work/$size.rgb"
    od -An -v -tx1 -w3 "$work/$size.rgb" | tr -d ' ' | tr a-f A-F >"$work/$size.hex"
    if [ "$size" -lt 32 ] && [ "$size" -lt "$longest" ]; then
        # Shrunk: the picture's mean colour, within 2 of 255 in each part.
        picture_mean=$(awk -v p="${palette[*]}" "$hex"'BEGIN { split(p, c, " ") }
            { h = c[$3 + 1]; r += hx(substr(h, 1, 2)); g += hx(substr(h, 3, 2)); b += hx(substr(h, 5, 2)); n++ }
            END { printf "%d %d %d\n", r / n, g / n, b / n }' "$work/cells")
        scaled=$(awk -v s="$size" -v w="$width" -v h="$height" -v l="$longest" "$hex"'BEGIN {
            bw = int(w * s / l + 0.5); bh = int(h * s / l + 0.5); x0 = int((s - bw) / 2); y0 = int((s - bh) / 2) }
            { x = (NR - 1) % s; y = int((NR - 1) / s)
              if (x >= x0 && x < x0 + bw && y >= y0 && y < y0 + bh) {
                  r += hx(substr($1, 1, 2)); g += hx(substr($1, 3, 2)); b += hx(substr($1, 5, 2)); n++ } }
            END { printf "%d %d %d\n", r / n, g / n, b / n }' "$work/$size.hex")
        read -r pr pg pb <<<"$picture_mean"
        read -r ir ig ib <<<"$scaled"
        for d in $(( pr - ir )) $(( pg - ig )) $(( pb - ib )); do
            [ "${d#-}" -le 2 ] || fail "the $size icon's mean colour $scaled is not the picture's $picture_mean"
        done
        echo "$size px: shrunk, mean colour $scaled (the picture's: $picture_mean)"
        continue
    fi
    # Sharp: the middle pixel of each cell's square.
    scale=$(( size / longest > 0 ? size / longest : 1 ))
    left=$(awk -v s="$size" -v c="$scale" -v w="$width" 'BEGIN { print int((s - c * w) / 2) }')
    if [ $(( height * scale )) -gt "$size" ]; then top=$(( size - height * scale )); else top=$(( (size - scale * height) / 2 )); fi
    result=$(awk -v s="$size" -v c="$scale" -v left="$left" -v top="$top" -v p="${palette[*]}" -v lt="$lettering_top" '
        BEGIN { split(p, colour, " ") }
        NR == FNR { pixel[NR - 1] = $1; next }
        { px = left + $1 * c + int(c / 2); py = top + $2 * c + int(c / 2)
          if (px < 0 || py < 0 || px >= s || py >= s) { if ($2 >= lt && $3 != 0) cut++; next }
          checked++
          if (pixel[py * s + px] != colour[$3 + 1]) { bad++; if (bad == 1) first = $1 "," $2 " is " pixel[py * s + px] " not " colour[$3 + 1] } }
        END { print checked + 0, bad + 0, cut + 0, first }' "$work/$size.hex" "$work/cells")
    read -r checked bad cut first <<<"$result"
    [ "$bad" = 0 ] || fail "the $size icon: $bad of $checked cells differ (cell $first)"
    [ "$cut" = 0 ] || fail "the $size icon cuts off $cut cells of the lettering"
    echo "$size px: $checked cells of $scale x $scale pixels as the picture has them, the lettering whole"
done

# The Windows icon: the default sizes, each image the PNG of its size.
"$make_icon" "$data" "$work/varnastelle.ico" || fail "make_icon of the .ico"
sizes=$(identify -format '%w ' "$work/varnastelle.ico" | sed 's/ $//')
[ "$sizes" = "16 24 32 48 64 256" ] || fail "the .ico holds the sizes $sizes, not 16 24 32 48 64 256"
i=0
for size in $sizes; do
    [ "$(compare -metric AE "$work/varnastelle.ico[$i]" "$work/$size.png" null: 2>&1)" = 0 ] ||
        fail "the .ico's $size image differs from the $size PNG"
    i=$(( i + 1 ))
done
echo "the .ico holds $sizes, each as its PNG"
echo PASS
