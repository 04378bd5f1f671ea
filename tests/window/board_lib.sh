# The board of tests/fixtures/window in a 2x window, for the window tests
# that play it: its LEV0.dat never changes under the scan, and cell (r, c)
# holds ((r-1)*4 + (c-1)) mod 16, so each of the 16 colours stands on four
# cells. Source it after xvfb_lib.sh.
#
# The pixels these read of a shot (each cell's, its block's outline and
# middle) are read in one go and kept in $work/NAME.board, one line a cell,
# until the next shot of that name: a loaded machine starts processes
# slowly, and a board takes 192 pixels.

# fixture_colour ROW COL: the colour number of the cell.
fixture_colour() { echo $(( (($1 - 1) * 4 + $2 - 1) % 16 )); }

eval "$(declare -f shoot | sed '1s/^shoot/shoot_window/')"
shoot() {
    rm -f "$work/$1.board"
    shoot_window "$@"
}

# board_pixels NAME: $work/NAME.board, made once for each shot: line
# (r-1)*8 + c holds three colours as RRGGBB: the cell's near its bottom-left
# corner (away from the cursor block in its middle and from the colour
# marks, in its middle or small in its top-left corner), where the block's
# outline would be (its left edge), and the block's inside above its mark.
board_pixels() {
    [ -s "$work/$1.board" ] && return 0
    local format="" r c
    for r in 1 2 3 4 5 6 7 8; do
        for c in 1 2 3 4 5 6 7 8; do
            format+="%[hex:p{$(( 2 * (45 * c + 4) + 1 )),$(( 2 * (45 * r + 40) + 1 ))}] "
            format+="%[hex:p{$(( 2 * (45 * c + 10) + 1 )),$(( 2 * (45 * r + 22) + 1 ))}] "
            format+="%[hex:p{$(( 2 * (45 * c + 22) + 1 )),$(( 2 * (45 * r + 13) + 1 ))}]\n"
        done
    done
    convert "$SHOTS/$1.png" -format "$format" info: >"$work/$1.board.new" && mv "$work/$1.board.new" "$work/$1.board"
}
board_field() {  # NAME ROW COL FIELD (1 cell, 2 outline, 3 block)
    board_pixels "$1" || return 1
    awk -v line=$(( ($2 - 1) * 8 + $3 )) -v f="$4" 'NR == line { print toupper($f) }' "$work/$1.board"
}

# cell_colour NAME ROW COL: the colour of the board cell, as RRGGBB.
cell_colour() { board_field "$1" "$2" "$3" 1; }

# board_shown NAME [ROW COL of a cell not to check]: a shot of the board
# with every cell in its fixture colour.
board_shown() {
    shoot "$1" && board_pixels "$1" || return 1
    local expected="" r c
    for r in 1 2 3 4 5 6 7 8; do
        for c in 1 2 3 4 5 6 7 8; do
            if [ "$r $c" = "${2:-} ${3:-}" ]; then expected+="any "; else expected+="${palette[$(fixture_colour $r $c)]} "; fi
        done
    done
    awk -v expected="$expected" 'BEGIN { split(expected, want, " ") }
        want[NR] != "any" && toupper($1) != want[NR] { bad = 1 } END { exit bad }' "$work/$1.board"
}

# colour_number RRGGBB: which of the 16 colours it is.
colour_number() {
    local k
    for k in "${!palette[@]}"; do
        [ "${palette[$k]}" = "$1" ] && { echo "$k"; return 0; }
    done
    return 1
}

# find_cursor NAME: "ROW COL" of the cursor block, whose outline has the
# colour 15 minus the cell's (the cell's as the shot shows it: a planting
# that the time limit forced changes one).
find_cursor() {
    board_pixels "$1" || return 1
    awk -v colours="${palette[*]}" 'BEGIN { n = split(colours, p, " "); for (k = 1; k <= n; k++) number[p[k]] = k - 1 }
        { cell = toupper($1); edge = toupper($2)
          if ((cell in number) && edge == p[16 - number[cell]]) { print int((NR - 1) / 8) + 1, (NR - 1) % 8 + 1; found = 1; exit } }
        END { exit !found }' "$work/$1.board"
}

# cursor_colour NAME ROW COL: the colour number of the block at the cell.
cursor_colour() { colour_number "$(board_field "$1" "$2" "$3" 3)"; }
