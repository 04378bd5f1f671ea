# The board of tests/fixtures/window in a 2x window, for the window tests
# that play it: its LEV0.dat never changes under the scan, and cell (r, c)
# holds ((r-1)*4 + (c-1)) mod 16, so each of the 16 colours stands on four
# cells. Source it after xvfb_lib.sh.

# fixture_colour ROW COL: the colour number of the cell.
fixture_colour() { echo $(( (($1 - 1) * 4 + $2 - 1) % 16 )); }

# cell_colour NAME ROW COL: the colour of the board cell near its
# bottom-left corner, away from the cursor block in its middle and from the
# colour marks (in its middle, or small in its top-left corner).
cell_colour() { graphics_pixel "$1" $(( 45 * $3 + 4 )) $(( 45 * $2 + 40 )); }

# board_shown NAME [ROW COL of a cell not to check]: a shot of the board
# with every cell in its colour.
board_shown() {
    shoot "$1" || return 1
    for r in 1 2 3 4 5 6 7 8; do
        for c in 1 2 3 4 5 6 7 8; do
            [ "$r $c" = "${2:-} ${3:-}" ] && continue
            [ "$(cell_colour "$1" $r $c)" = "${palette[$(fixture_colour $r $c)]}" ] || return 1
        done
    done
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
    local r c k
    for r in 1 2 3 4 5 6 7 8; do
        for c in 1 2 3 4 5 6 7 8; do
            k=$(colour_number "$(cell_colour "$1" $r $c)") || continue
            if [ "$(graphics_pixel "$1" $(( 45 * c + 10 )) $(( 45 * r + 22 )))" = "${palette[$(( 15 - k ))]}" ]; then
                echo "$r $c"
                return 0
            fi
        done
    done
    return 1
}

# cursor_colour NAME ROW COL: the colour number of the block at the cell.
cursor_colour() { colour_number "$(graphics_pixel "$1" $(( 45 * $3 + 22 )) $(( 45 * $2 + 13 )))"; }
