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

# planted_colour NAME ROW COL COLOUR: the colour number that the cell
# shows after the block of COLOUR is planted into it on the board of the
# shot NAME. The planting ends with a scan, and the scan gives the cell the
# colour of a corner whose three other cells share one; of two such
# corners the later in the order upper-left, upper-right, lower-left,
# lower-right decides, and one is looked at only when the corner before it
# was not of one colour. The planted colour itself is never counted.
planted_colour() {
    board_pixels "$1" || return 1
    awk -v colours="${palette[*]}" -v r="$2" -v c="$3" -v planted="$4" '
        BEGIN { n = split(colours, p, " "); for (k = 1; k <= n; k++) number[p[k]] = k - 1 }
        { if (!(toupper($1) in number)) exit 1; b[int((NR - 1) / 8) + 1, (NR - 1) % 8 + 1] = number[toupper($1)] }
        function one(r1, c1, r2, c2, r3, c3) {
            if (r1 < 1 || r1 > 8 || c1 < 1 || c1 > 8 || r2 < 1 || r2 > 8 || c3 < 1 || c3 > 8) return -1
            return (b[r1, c1] == b[r2, c2] && b[r2, c2] == b[r3, c3]) ? b[r1, c1] : -1
        }
        END {
            if (NR != 64) exit 1
            result = planted; found = 0
            corner[1] = one(r - 1, c - 1, r - 1, c, r, c - 1)
            corner[2] = one(r - 1, c + 1, r - 1, c, r, c + 1)
            corner[3] = one(r + 1, c - 1, r + 1, c, r, c - 1)
            corner[4] = one(r + 1, c + 1, r + 1, c, r, c + 1)
            for (k = 1; k <= 4; k++) {
                if (k > 1 && found) { found = 0; continue }
                found = corner[k] >= 0
                if (found) result = corner[k]
            }
            print result
        }' "$work/$1.board"
}

# cursor_colour NAME ROW COL: the colour number of the block at the cell.
cursor_colour() { colour_number "$(board_field "$1" "$2" "$3" 3)"; }

# ---- the marks at any size of the window (its picture filling it, 4:3) ----

# The board of a shot at whatever size, screen pixels 45 .. 405 each way:
# board_box NAME sets bx0 by0 bx1 by1 (window pixels, ends excluded) and
# shot_w shot_h.
board_box() {
    shot_w=$(identify -format %w "$SHOTS/$1.png")
    shot_h=$(identify -format %h "$SHOTS/$1.png")
    bx0=$(( 45 * shot_w / 640 )) bx1=$(( (405 * shot_w + 639) / 640 ))
    by0=$(( 45 * shot_h / 480 )) by1=$(( (405 * shot_h + 479) / 480 ))
}
board_crop() {  # NAME OUT: the board of a shot as a picture of its own
    board_box "$1"
    convert "$SHOTS/$1.png" -crop "$(( bx1 - bx0 ))x$(( by1 - by0 ))+$bx0+$by0" +repage "$2"
}

# middles NAME: for each cell, the colours in its middle (screen pixels
# 45c+12 .. 45c+33 each way, which the cursor block covers where it
# stands), into $work/NAME.middles as "ROW COL COLOURS INKS": how many
# colours, and how many of them are black or white.
middles() {
    board_box "$1"
    convert "$SHOTS/$1.png" -crop "$(( bx1 - bx0 ))x$(( by1 - by0 ))+$bx0+$by0" +repage -depth 8 "rgb:$work/$1.boardrgb"
    od -An -tu1 -v -w$(( (bx1 - bx0) * 3 )) "$work/$1.boardrgb" | awk -v sx="$shot_w" -v sy="$shot_h" -v x0="$bx0" -v y0="$by0" '
        BEGIN {
            for (i = 1; i <= 8; i++) {
                left[i] = int((45 * i + 12) * sx / 640) - x0; right[i] = int(((45 * i + 34) * sx + 639) / 640) - x0
                top[i] = int((45 * i + 12) * sy / 480) - y0; bottom[i] = int(((45 * i + 34) * sy + 479) / 480) - y0
            }
        }
        {
            y = NR - 1
            for (r = 1; r <= 8; r++) {
                if (y < top[r] || y >= bottom[r]) continue
                for (c = 1; c <= 8; c++) {
                    for (x = left[c]; x < right[c]; x++) {
                        colour = $(3 * x + 1) "," $(3 * x + 2) "," $(3 * x + 3)
                        if ((r, c, colour) in seen) continue
                        seen[r, c, colour] = 1
                        count[r, c]++
                        ink[r, c] += colour == "0,0,0" || colour == "255,255,255"
                    }
                }
            }
        }
        END { for (r = 1; r <= 8; r++) for (c = 1; c <= 8; c++) print r, c, count[r, c], ink[r, c] + 0 }' >"$work/$1.middles"
}

# marks_sharp NAME: at whatever size, every cell's middle shows exactly two
# colours, its ground and its mark's ink (black or white). Marks scaled
# with the picture would blur at a size of no whole factor; drawn over the
# scaled picture, they do not. Prints the first cell that fails.
marks_sharp() {
    middles "$1"
    awk '$3 != 2 || $4 < 1 { print "cell (" $1 ", " $2 "): " $3 " colours in its middle"; bad = 1; exit } END { exit bad }' "$work/$1.middles"
}
# marks_absent NAME: no cell's middle shows more than its ground.
marks_absent() {
    middles "$1"
    awk '$3 != 1 { bad = 1 } END { exit bad }' "$work/$1.middles"
}

# board_colours NAME: the colour of each cell near its bottom-left corner,
# at whatever size, as RRGGBB in one line.
board_colours() {
    board_box "$1"
    local format="" r c
    for r in 1 2 3 4 5 6 7 8; do
        for c in 1 2 3 4 5 6 7 8; do
            format+="%[hex:p{$(( (2 * (45 * c + 4) + 1) * shot_w / 1280 )),$(( (2 * (45 * r + 40) + 1) * shot_h / 960 ))}] "
        done
    done
    convert "$SHOTS/$1.png" -format "$format" info:
}

# ticks_at NAME: the length of the time bar's marker in a shot at whatever
# size, which grows at every tick (the play screen is drawn at each).
ticks_at() {
    local w h
    w=$(identify -format %w "$SHOTS/$1.png")
    h=$(identify -format %h "$SHOTS/$1.png")
    convert "$SHOTS/$1.png" -crop "1x$(( 360 * h / 480 ))+$(( 1021 * w / 1280 ))+$(( 100 * h / 480 ))" +repage txt:- |
        grep -c '#0000AA' || true
}
# after_a_tick NAME: the shot NAME, taken once a tick has redrawn the play
# screen after the keys sent so far: it shows what they did.
after_a_tick() {
    shoot "$1" || return 1
    local ticks_before
    ticks_before=$(ticks_at "$1")
    tick_came() { shoot "$1" && [ "$(ticks_at "$1")" != "$ticks_before" ]; }
    retry 100 tick_came "$1"
}

# same_as_whole NAME: the board as the window shows it now, drawn in parts
# frame by frame, is what a whole redraw draws: every mark where it belongs
# and none left over. The shot NAME, then F12 twice (each draws the whole
# picture), and the shot NAME-whole compared with it. Returns 2 when a cell
# changed colour between the shots (the time limit planted the block), so
# that the caller can try again.
same_as_whole() {
    after_a_tick "$1" || { echo "$1: no tick redrew the play screen"; return 1; }
    marks_sharp "$1" >/dev/null || { echo "$1: $(marks_sharp "$1")"; return 1; }
    local before
    before=$(board_colours "$1")
    xdotool key F12
    off() { shoot "$1-off" && marks_absent "$1-off"; }
    retry 100 off "$1" || { echo "$1: F12 took the marks off nowhere"; return 1; }
    xdotool key F12
    on() { shoot "$1-whole" && marks_sharp "$1-whole" >/dev/null; }
    retry 100 on "$1" || { echo "$1: the second F12 put no sharp marks on"; return 1; }
    [ "$(board_colours "$1-whole")" = "$before" ] || return 2
    board_crop "$1" "$work/$1.crop.png"
    board_crop "$1-whole" "$work/$1-whole.crop.png"
    local differ
    differ=$(compare -metric AE "$work/$1.crop.png" "$work/$1-whole.crop.png" null: 2>&1) || true
    [ "$differ" = 0 ] || { echo "$1: $differ pixels of the board differ from a whole redraw ($1.png, $1-whole.png)"; return 1; }
}

# changes_drawn_whole NAME KEYS...: the keys (plantings, moves, new colours)
# change the board with the marks on; then same_as_whole NAME, tried anew
# (keys and all) when the time limit planted meanwhile.
changes_drawn_whole() {
    local name=$1 try result
    shift
    for try in 1 2 3; do
        keys "$@"
        result=0
        same_as_whole "$name" || result=$?
        [ "$result" = 2 ] || break
        echo "$name: the time limit planted meanwhile; again"
    done
    [ "$result" = 0 ] || fail "the marks drawn frame by frame are not those of a whole redraw"
    echo "$name: the board drawn in parts, marks and all, equals a whole redraw"
}
