#!/usr/bin/env bash
# The colour marks in the window under Xvfb, on tests/fixtures/window's
# board (four cells of each of the 16 colours): F12 puts a mark on every cell
# and on the cursor block, and in a greyscale copy of the shot the marks of
# the 16 colours all differ from each other (where green, brown and light
# blue are one grey without them), while the cells of one colour carry the
# same mark and the block its colour's. The marks are not in the game's
# picture (Print Screen), F12 takes them off again, the choice is kept in
# the settings file for the next run, and --colour-aid starts with them on.
# With the marks on, the board as the window draws it frame by frame, only
# the changed parts anew, is what a whole redraw draws, at 2x and at sizes
# of no whole factor, where the marks stay sharp.
. "$(dirname "$0")/xvfb_lib.sh"
. "$(dirname "$0")/board_lib.sh"

start_xvfb

# to_play NAME: from the menu into play, the board shown (shot NAME).
to_play() {
    menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
    retry 100 menu_shown || fail "the settings menu did not appear"
    keys Escape space space space
    retry 50 board_shown "$1" || fail "$1: the board did not appear"
}

# The greyscale copy of a shot, as a player without colour vision sees it.
grey_copy() { convert "$SHOTS/$1.png" -grayscale Rec601Luma "$SHOTS/$1-grey.png"; }
grey_at() {  # NAME X Y (window pixels) of a greyscale copy: 0..255
    convert "$SHOTS/$1-grey.png" -crop "1x1+$2+$3" +repage -format "%[fx:int(u*255+0.5)]" info:
}

cell_grey() { grey_at "$1" $(( 2 * (45 * $3 + 4) + 1 )) $(( 2 * (45 * $2 + 40) + 1 )); }  # NAME ROW COL

# marks_of NAME: the marks of a shot's 64 cells, read from its greyscale
# copy, one line a cell: "ROW COL INK MASK CORNER". MASK is the 32x32 window
# pixels of the cell's middle (where a cell's mark, or the block's, stands),
# row by row, 1 where the grey differs from the ground under the mark (the
# block's, or the cell's above the mark) by more than 60 of 255; INK counts
# its 1s; CORNER counts such pixels in the 14x14 of the cell's top-left
# corner (the small mark's place), against the cell's grey near its
# bottom-left corner. Into $work/NAME.marks.
marks_of() {
    grey_copy "$1"
    convert "$SHOTS/$1-grey.png" -depth 8 "gray:$work/$1.gray"
    od -An -tu1 -v -w"$WIDTH" "$work/$1.gray" | awk '
        BEGIN {
            for (i = 1; i <= 8; i++) {
                top[i] = 2 * (45 * i + 15); left[i] = 2 * (45 * i + 15)
                ctop[i] = 2 * (45 * i + 2); cleft[i] = 2 * (45 * i + 2)
                groundy[i] = 2 * (45 * i + 13) + 1; groundx[i] = 2 * (45 * i + 22) + 1
                cgroundy[i] = 2 * (45 * i + 40) + 1; cgroundx[i] = 2 * (45 * i + 4) + 1
            }
        }
        {
            y = NR - 1
            for (r = 1; r <= 8; r++) {
                if (y == groundy[r]) for (c = 1; c <= 8; c++) ground[r, c] = $(groundx[c] + 1)
                if (y == cgroundy[r]) for (c = 1; c <= 8; c++) cground[r, c] = $(cgroundx[c] + 1)
                if (y >= top[r] && y < top[r] + 32)
                    for (c = 1; c <= 8; c++) for (x = 0; x < 32; x++) mid[r, c, y - top[r], x] = $(left[c] + x + 1)
                if (y >= ctop[r] && y < ctop[r] + 14)
                    for (c = 1; c <= 8; c++) for (x = 0; x < 14; x++) cor[r, c, y - ctop[r], x] = $(cleft[c] + x + 1)
            }
        }
        function far(v, g) { return v - g > 60 || g - v > 60 }
        END {
            for (r = 1; r <= 8; r++) for (c = 1; c <= 8; c++) {
                mask = ""; ink = 0; corner = 0
                for (y = 0; y < 32; y++) for (x = 0; x < 32; x++) {
                    bit = far(mid[r, c, y, x], ground[r, c]); mask = mask bit; ink += bit
                }
                for (y = 0; y < 14; y++) for (x = 0; x < 14; x++) corner += far(cor[r, c, y, x], cground[r, c])
                print r, c, ink, mask, corner
            }
        }' >"$work/$1.marks"
}
# mark_field NAME ROW COL FIELD: one field (3 ink, 4 mask, 5 corner) of a
# cell's line in $work/NAME.marks.
mark_field() { awk -v r="$2" -v c="$3" -v f="$4" '$1 == r && $2 == c { print $f }' "$work/$1.marks"; }

# check_marks NAME: the marks of a shot, each cell's colour as the shot
# shows it (the time limit plants the block every 15 s, which changes a
# cell and moves the block): every cell of one colour carries one mark, and
# in grey the marks of all colours differ; the block carries its colour's
# mark, and the cell under it a small one in its corner. Sets $seen to the
# number of colours on the board.
check_marks() {
    local r c k ink m a b row col block
    marks_of "$1"
    read -r row col < <(find_cursor "$1") || fail "$1: no cursor block on the board"
    block=$(cursor_colour "$1" "$row" "$col") || fail "$1: the cursor block's colour is none of the 16"
    declare -A mask_of=()
    while read -r r c ink m _; do
        [ "$r $c" = "$row $col" ] && continue
        k=$(colour_number "$(cell_colour "$1" $r $c)") || fail "$1: cell ($r, $c) is none of the 16 colours"
        [ "$ink" -gt 20 ] || fail "$1: cell ($r, $c) of colour $k has no mark"
        if [ -z "${mask_of[$k]:-}" ]; then
            mask_of[$k]=$m
        else
            [ "${mask_of[$k]}" = "$m" ] || fail "$1: the cells of colour $k carry different marks"
        fi
    done <"$work/$1.marks"
    seen=${#mask_of[@]}
    for a in "${!mask_of[@]}"; do
        for b in "${!mask_of[@]}"; do
            [ "$a" -lt "$b" ] || continue
            [ "${mask_of[$a]}" != "${mask_of[$b]}" ] || fail "$1: in grey, the marks of colours $a and $b look the same"
        done
    done
    if [ -n "${mask_of[$block]:-}" ]; then
        [ "$(mark_field "$1" "$row" "$col" 4)" = "${mask_of[$block]}" ] ||
            fail "$1: the cursor block does not carry the mark of its colour $block"
    fi
    [ "$(mark_field "$1" "$row" "$col" 5)" -gt 8 ] || fail "$1: the cell under the block has no small mark in its corner"
    echo "$1: block of colour $block at ($row, $col); in grey, $seen colours' marks are $seen different shapes"
}
# no_marks NAME: no cell of the shot carries a mark, in its middle or its
# corner.
no_marks() {
    marks_of "$1"
    awk '$3 != 0 || $5 != 0 { bad = 1 } END { exit bad }' "$work/$1.marks"
}

# ---- the first run: no settings file, the marks off ----
start_game --drive-c "$FIXTURES/window"
to_play plain
no_marks plain || fail "plain: marks with the aid off"
# Without the marks, cells of green (2), brown (6) and light blue (9) are
# nearly one grey.
g2=$(cell_grey plain 1 3) g6=$(cell_grey plain 2 3) g9=$(cell_grey plain 3 2)
echo "greys without the marks: green $g2, brown $g6, light blue $g9"

# ---- F12: the marks ----
xdotool key F12
marks_shown() {
    shoot aid && marks_of aid || return 1
    [ "$(mark_field aid 1 1 3)" -gt 20 ] && [ "$(mark_field aid 8 8 3)" -gt 20 ]
}
retry 50 marks_shown || fail "F12 put no marks on the board"
check_marks aid
[ "$seen" = 16 ] || fail "aid: marks of $seen colours, not 16"
for cell in "1 3" "2 1" "2 3" "3 3"; do  # 2 green, 4 red, 6 brown, 10 light green
    set -- $cell
    echo "colour $(colour_number "$(cell_colour aid "$@")") at ($1, $2): grey $(cell_grey aid "$@"), its mark $(mark_field aid "$@" 3) pixels"
done

# The game's own picture has no marks: Print Screen saves it as it is.
xdotool key Print
# The line comes once the PNG is whole; the file is there before that.
saved() { grep -q "screen saved as varnastelle-" "$work/stdout" && ls "$work"/varnastelle-*.png >/dev/null 2>&1; }
retry 50 saved || fail "Print Screen saved no picture"
convert "$(ls "$work"/varnastelle-*.png | head -1)" -sample 200% "$SHOTS/printed.png"
no_marks printed || fail "the picture Print Screen saved with the aid on has marks"

# F12 again: the marks go, the board is as it was.
xdotool key F12
marks_gone() { shoot off && no_marks off; }
retry 50 marks_gone || fail "a second F12 left marks on the board"
settings_file=$work/home/.config/varnastelle/settings
grep -qx 'colour-aid = off' "$settings_file" || fail "the settings file does not say the aid is off"
# On again, then quit: the next run starts with the marks.
xdotool key F12
retry 50 marks_shown || fail "a third F12 put no marks on the board"
grep -qx 'colour-aid = on' "$settings_file" || fail "the settings file does not say the aid is on"

# ---- plantings, a new colour and moves with the marks on: only the parts
# of the window that change are drawn anew, and there the marks must come
# and go with the cells and the block, none lost, none left behind ----
changes_drawn_whole at2x Return c Right Left Down Return
check_marks at2x
# No small mark is left in the corner of a cell the block has left.
awk -v block="$(find_cursor at2x)" '$1 " " $2 != block && $5 != 0 { print "cell (" $1 ", " $2 ") keeps a small mark"; bad = 1 }
    END { exit bad }' "$work/at2x.marks" || fail "a mark was left behind where the block stood"

# ---- sizes of no whole factor: the marks drawn over the scaled picture,
# sharp, and right after changes drawn in parts ----
for size in 1000x750 800x600; do
    xdotool windowsize "$WIN" "${size%x*}" "${size#*x}"
    resized() { shoot "resized$size" && [ "$WIDTH" = "${size%x*}" ] && marks_sharp "resized$size" >/dev/null; }
    retry 100 resized || fail "at $size: $(marks_sharp "resized$size")"
    changes_drawn_whole "at$size" c Up Return Right c
done
xdotool windowsize "$WIN" 1280 960

xdotool key Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the first game ended with exit code $exit_code"
[ -s "$work/stderr" ] && fail "the first game wrote to stderr"

# ---- the second run: on from the settings file ----
start_game --drive-c "$FIXTURES/window"
to_play second
check_marks second
xdotool key Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the second game ended with exit code $exit_code"

# ---- the third run: XDG_CONFIG_HOME elsewhere, with no file; --colour-aid
# turns the marks on and writes nothing ----
GAME_CONFIG_HOME=$work/xdg start_game --drive-c "$FIXTURES/window" --colour-aid
to_play third
check_marks third
xdotool key Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the third game ended with exit code $exit_code"
[ -e "$work/xdg/varnastelle/settings" ] && fail "--colour-aid wrote a settings file"
GAME_CONFIG_HOME=$work/xdg start_game --drive-c "$FIXTURES/window"
to_play fourth
no_marks fourth || fail "XDG_CONFIG_HOME without a settings file: marks on"
xdotool key Escape
wait_for_exit 10
[ -s "$work/stderr" ] && fail "the last game wrote to stderr"
echo "PASS"
