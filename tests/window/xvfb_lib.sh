# Shared by the window tests: an X server of their own (Xvfb), the game in
# it, keys through xdotool, screenshots with ImageMagick's import, and pixel
# and text-cell checks on them. Source it; it sets errexit and cleans up.
#
# Every X and ImageMagick tool the tests call has a deadline of its own
# (tool_seconds): one that runs out fails the test at once, naming the
# command and what it was waiting for. `import` of a window that goes away
# while it is read can wait forever; nothing here waits on it for longer.
set -euo pipefail

: "${VARNASTELLE:?path of the varnastelle executable}"
: "${FIXTURES:?path of tests/fixtures}"
: "${SHOTS:?folder for the screenshots}"
# Each test keeps its shots in a folder of its own: the tests run side by
# side and take shots of the same names.
SHOTS=$SHOTS/$(basename "$0" .sh)
mkdir -p "$SHOTS"
work=$(mktemp -d)
xvfb_pid=
game_pid=
WIN=

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM

# The test's own standard error, kept on descriptor 9: a failure is told
# even from inside a check whose errors retry sends to /dev/null.
exec 9>&2
fail() {
    echo "FAIL: $*" >&9
    [ -s "$work/stderr" ] && { echo "--- the game's stderr:" >&9; cat "$work/stderr" >&9; }
    # From a command substitution or a pipeline the test itself is ended.
    [ "$BASHPID" = "$$" ] || kill -TERM $$
    exit 1
}

# bounded SECONDS COMMAND...: the command, ended after SECONDS; if it has
# to be ended the test fails with the command line.
bounded() {
    local seconds=$1 status=0
    shift
    timeout -k 5 "$seconds" "$@" || status=$?
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        fail "$1 did not end within $seconds s: $*"
    fi
    return "$status"
}
# The tools, each bounded under its own name. Thirty seconds is many times
# what any of them takes on a loaded machine.
tool_seconds=${TOOL_SECONDS:-30}
for tool in import convert identify compare xdotool xwininfo xprop; do
    eval "$tool() { bounded \"\$tool_seconds\" $tool \"\$@\"; }"
done

# An X server on a free display, 1600x1200 so that the window opens at 2x.
# SDL's message box draws its text with a core X font: the server gets the
# misc fonts of xfonts-base besides its built-in ones. -noreset: the server
# stays up as it is when its last client leaves (a test may start another).
x_fonts=/usr/share/fonts/X11/misc
start_xvfb() {
    [ -f "$x_fonts/fonts.dir" ] || fail "no X fonts in $x_fonts (scripts/install-deps.sh test installs xfonts-base)"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset -fp "$x_fonts,built-ins" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -1 "$work/display")"
}

# start_game [OPTION]... : the game with dummy audio (unless AUDIO_DRIVER is
# set; "system": SDL_AUDIODRIVER unset, SDL's own choice), waits for its
# window (titled WINDOW_TITLE, a regular expression, else "Varnastelle") and
# gives it the keyboard focus. Its home is a folder of the test's own, and
# XDG_CONFIG_HOME is GAME_CONFIG_HOME (unset: empty, so that the window's
# settings live in that home's .config).
# XDG_STATE_HOME, where the window keeps the game being played, is
# GAME_STATE_HOME, or a fresh folder for each start, so that a game closed
# in the middle is not offered to the next start (which would ask first).
start_game() {
    launch_game "$@"
    await_window
}
# launch_game [OPTION]...: the game started as start_game starts it, without
# waiting for its window (a message box may come first).
launch_game() {
    mkdir -p "$work/home"
    local audio=(SDL_AUDIODRIVER="${AUDIO_DRIVER:-dummy}")
    [ "${AUDIO_DRIVER:-}" = system ] && audio=(-u SDL_AUDIODRIVER)
    local state=${GAME_STATE_HOME:-}
    [ -n "$state" ] || state=$(mktemp -d "$work/state.XXXXXX")
    (cd "$work" && exec env "${audio[@]}" SDL_VIDEODRIVER=x11 HOME="$work/home" \
        XDG_CONFIG_HOME="${GAME_CONFIG_HOME:-}" XDG_STATE_HOME="$state" "$VARNASTELLE" "$@" \
        >"$work/stdout" 2>"$work/stderr") &
    game_pid=$!
}
# await_window: the window of the game launched last, as WIN, with the focus.
await_window() {
    # This game's own window: one of a game started before may still be
    # going away on a loaded machine.
    WIN=$(timeout 15 xdotool search --sync --pid "$game_pid" --name "${WINDOW_TITLE:-^Varnastelle\$}" | head -1) || true
    [ -n "$WIN" ] || fail "no window titled ${WINDOW_TITLE:-Varnastelle}"
    # Under a window manager the window can be found before it is mapped,
    # and focusing it then fails (BadMatch): try until it takes, for as
    # long as a loaded machine may take to map it.
    local deadline=$(( SECONDS + 60 ))
    until timeout 5 xdotool windowfocus --sync "$WIN" 2>"$work/focus.err"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window never took the keyboard focus: $(tail -n 1 "$work/focus.err"); $(xwininfo -id "$WIN" 2>&1 | grep -m1 -E 'Map State|error')"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window took the focus"
        sleep 0.1
    done
}

# game_running: the game started last is still running.
game_running() { [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; }

keys() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.15
    done
}

# wait_for_exit SECONDS: the game must end within that time; its exit code
# is then in $exit_code.
wait_for_exit() {
    for _ in $(seq $(( $1 * 20 ))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within $1 s"
    exit_code=0
    wait "$game_pid" || exit_code=$?
    game_pid=
}

# shoot NAME: a screenshot of the window, kept as $SHOTS/NAME.png. A game
# that has ended has no window to shoot: that fails the test at once.
shoot() {
    if ! game_running; then
        local status=0
        [ -z "$game_pid" ] || wait "$game_pid" || status=$?
        game_pid=
        fail "the game ended (exit $status) before shot $1 could be taken"
    fi
    import -window "$WIN" "$SHOTS/$1.png" 2>/dev/null || return 1
    convert "$SHOTS/$1.png" -depth 8 "rgb:$work/$1.rgb"
    WIDTH=$(identify -format %w "$SHOTS/$1.png")
}

# pixel NAME X Y: the window pixel's colour as RRGGBB.
pixel() {
    local offset=$(( ($3 * WIDTH + $2) * 3 ))
    od -An -tx1 -j "$offset" -N 3 "$work/$1.rgb" | tr -d ' \n' | tr a-f A-F
}

# graphics_pixel NAME X Y: the colour of pixel (X, Y) of the 640x480 screen,
# in a 2x window (the middle of its 2x2 block is its top-left pixel + 1).
graphics_pixel() { pixel "$1" $(( $2 * 2 + 1 )) $(( $3 * 2 + 1 )); }

# The 16 colours.
palette=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
         555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)

# cell_crop NAME COL ROW: ImageMagick crop of a text cell in a 1280x960
# window: 640x400 text scaled 2 across and 2.4 down.
cell_geometry() {
    local x=$(( ($2 - 1) * 16 )) y0=$(( ($3 - 1) * 384 / 10 )) y1=$(( $3 * 384 / 10 ))
    echo "16x$(( y1 - y0 ))+$x+$y0"
}

# cell_ink NAME COL ROW: how much of the text cell is lit, 0 to 1000.
cell_ink() {
    convert "$SHOTS/$1.png" -crop "$(cell_geometry "$@")" +repage -colorspace gray \
        -format "%[fx:int(mean*1000+0.5)]" info:
}

# cell_max NAME COL ROW: the brightest red, green and blue in the cell, 0 to 255.
cell_max() {
    convert "$SHOTS/$1.png" -crop "$(cell_geometry "$@")" +repage \
        -format "%[fx:int(maxima.r*255+0.5)] %[fx:int(maxima.g*255+0.5)] %[fx:int(maxima.b*255+0.5)]" info:
}

# cell_shape NAME COL ROW OUT: the cell's glyph as a black and white picture.
cell_shape() {
    convert "$SHOTS/$1.png" -crop "$(cell_geometry "$1" "$2" "$3")" +repage -colorspace gray -auto-level -threshold 50% "$4"
}

same_shape() {  # two cell_shape pictures
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# crisp NAME: the shot shows the screen crisply scaled (crisp_check.cpp);
# prints what it found.
crisp() {
    "${CRISP_CHECK:?path of the crisp_check helper}" "$work/$1.rgb" "$WIDTH" "$(identify -format %h "$SHOTS/$1.png")"
}

# retry TRIES COMMAND...: runs the command every 0.1 s until it succeeds.
retry() {
    local tries=$1; shift
    for _ in $(seq "$tries"); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# A test that defines board_visible NAME (its board's cells seen in the
# shot NAME) gets these: in_play NAME, the board shown; in_text NAME, a
# text screen (no board, and text somewhere); to_play, from the settings
# menu into play.
in_play() { shoot "$1" && board_visible "$1"; }
in_text() {
    shoot "$1" && ! board_visible "$1" && [ "$(convert "$SHOTS/$1.png" -colorspace gray -format '%[fx:int(mean*10000)]' info:)" -gt 5 ]
}
to_play() {
    menu_shown() { shoot menu && [ "$(cell_ink menu 1 1)" -gt 50 ]; }
    retry 100 menu_shown || fail "the settings menu did not appear"
    keys Escape space space space
    retry 50 in_play play || fail "the game did not reach the board"
}
