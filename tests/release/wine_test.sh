#!/usr/bin/env bash
# The Windows release, as a player gets it: varnastelle-VERSION-windows-x64.zip
# unpacked and varnastelle.exe run under Wine (Debian's wine64, in a fresh
# prefix of its own) on an X server of the test's own (Xvfb).
#
# 1. The exe is a GUI program and carries its icon and version; --version
#    prints the version.
# 2. Unpacked into a folder named with blanks and letters beyond ASCII and
#    started from another folder with no options, the exe finds c:\varna\
#    beside itself: the menu, the large logo of the shipped tarn.gfx (every
#    cell of its lettering checked), play with the small logo beside the
#    board, Esc: the farewell line on standard output, exit code 0.
# 3. With drive C on tests/fixtures/window (a board of all 16 colours that
#    the scan never changes): every cell's colour, the cursor block moved by
#    the arrow keys, Enter's tone in SDL's disk recording, Print Screen's PNG,
#    Esc: exit code 0.
# 4. With a logo picture holding the bad number "7x": the message box, and
#    after Enter the exit code of the run-time error, 106.
# 5. A gamepad alone, no key typed: SDL's virtual controller inside the
#    exe, through the window's test pad hook (VARNASTELLE_TEST_PAD, a file
#    of pad events, tests/window/pad_lib.sh), plugged in once the menu is
#    up. A through the menu, the logo, the credits and the level card into
#    play; the d-pad moves the cursor block; Back and Start held together
#    quit: the farewell line, exit code 0. No run says it has no gamepads.
# 6. F12 twice: the settings file under %APPDATA% replaced each time (a
#    rename onto a file Windows refuses), the player's own line kept; the
#    next run starts without the colour marks, as the second F12 left them.
#
# usage: wine_test.sh ZIP VERSION   (FIXTURES and SHOTS in the environment,
# as the window tests have them)
# Under Wine here: no audio device works (the disk driver records instead);
# with no window manager, shots of the root window cut to the game's window
# are sure where `import -window` may give black frames; keys in the first
# second or two after the window maps may be lost, so nothing is typed
# before the menu is on a shot.
# Every outside program the test runs has a deadline of its own: one that
# overruns it ends the test at once, naming the program (xvfb_lib's
# bounded, which also bounds the X and ImageMagick tools).
zip=${1:?the zip of the Windows release}
version=${2:?the version}
export VARNASTELLE=$zip
. "$(dirname "$0")/../window/xvfb_lib.sh"


wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wine" ] || fail "no wine64 (scripts/install-deps.sh test installs it)"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME=$work/home
# Wine reads Linux's file names in the locale's character set: UTF-8, as the
# names are, whatever the environment says (CI's may set no locale at all).
export LC_ALL=C.UTF-8
mkdir -p "$HOME"
stop_wine() {
    local status=0
    timeout -k 5 30 "$wineserver" -k 2>/dev/null || status=$?
    [ "$status" != 124 ] && [ "$status" != 137 ] || echo "wineserver -k did not finish within 30 s" >&"$test_stderr"
    cleanup
}
trap stop_wine EXIT

# The drive letter path Wine gives a Linux path (Z: is /).
windows_path() { echo "Z:${1//\//\\}"; }

# A folder as a player's may be named: blanks and letters beyond ASCII.
game="$work/Spiele für Jörg"
mkdir -p "$game" "$work/elsewhere"
(cd "$game" && bounded 60 unzip -q "$zip") || fail "cannot unpack $zip"
for f in varnastelle.exe varnastelle-headless.exe README.txt LICENSE.txt LICENSES.txt varna/tarn.gfx varna/LEV0.dat \
    varna/LEV15.dat; do
    [ -f "$game/$f" ] || fail "the zip lacks $f"
done
# The game's licence, as Notepad reads it: MIT, every line ended by CR LF.
grep -q '^MIT License' "$game/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
[ "$(grep -c $'\r$' "$game/LICENSE.txt")" = "$(wc -l <"$game/LICENSE.txt")" ] || fail "LICENSE.txt has lines without CR LF"
EXE=$game/varnastelle.exe

# What Windows' Explorer shows of the exe: its icon (drawn from the logo,
# in the sizes of make_icon's .ico) and its version.
bounded 30 wrestool -x -t14 "$EXE" >"$work/exe-icon.ico" 2>/dev/null || fail "the exe carries no icon"
icon_sizes=$(identify -format '%w ' "$work/exe-icon.ico" | sed 's/ $//')
[ "$icon_sizes" = "16 24 32 48 64 256" ] || fail "the exe's icon has the sizes '$icon_sizes'"
convert "$work/exe-icon.ico[2]" "$SHOTS/exe-icon-32.png"
convert "$work/exe-icon.ico[3]" "$SHOTS/exe-icon-48.png"
version_info=$(bounded 30 wrestool -x --raw -t16 "$EXE" | tr -d '\0' | strings -n 3)
for field in "FileVersion$version" "ProductVersion$version" "ProductNameVarnastelle" "OriginalFilenamevarnastelle.exe"; do
    grep -q "^$field" <<<"$version_info" || fail "the exe's version information lacks $field"
done
# A program of the window kind: no console window opens beside it.
subsystem=$(bounded 30 x86_64-w64-mingw32-objdump -p "$EXE" | sed -n 's/^Subsystem[[:space:]]*//p')
[[ "$subsystem" == *"(Windows GUI)" ]] || fail "the exe is not a GUI program: subsystem $subsystem"
echo "the exe: a GUI program, icon of $icon_sizes pixels, version $version"

start_xvfb
started=$(date +%s)
bounded 120 "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$work/wineboot.log")"
echo "wineboot --init took $(( $(date +%s) - started )) s"

version_line=$(cd "$work/elsewhere" && bounded 60 "$wine" "$EXE" --version 2>"$work/stderr") || fail "--version failed"
version_line=${version_line%$'\r'}
[ "$version_line" = "varnastelle $version" ] || fail "--version printed '$version_line', not 'varnastelle $version'"

# start_exe [OPTION]...: the exe from $work/elsewhere, recording its sound
# into $work/speaker.raw; waits for its window (WIN, at WIN_X, WIN_Y). No
# run of the exe outlives its deadline (exit code 124 then).
exe_deadline=240
start_exe() {
    rm -f "$work/speaker.raw"
    (cd "$work/elsewhere" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$work/speaker.raw")" \
        timeout -k 5 "$exe_deadline" "$wine" "$EXE" "$@" >"$work/stdout" 2>"$work/stderr") &
    game_pid=$!
    WIN=
    for _ in $(seq 600); do  # Wine starts slowly on a loaded machine: up to 60 s
        WIN=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Varnastelle": .* 1280x960+.*/\1/p' | head -n 1)
        [ -n "$WIN" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the exe ended before its window opened"
        sleep 0.1
    done
    [ -n "$WIN" ] || fail "no 1280x960 window titled Varnastelle"
    WIN_X=$(xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left X: *//p')
    WIN_Y=$(xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left Y: *//p')
    xdotool mousemove 0 0  # the pointer off the window
    # Focused, if Wine says so within 10 s; typed keys are checked on shots.
    timeout 10 xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN" 2>/dev/null || true
}
# exe_ended SECONDS: the exe must end within that time; its exit code is
# then in $exit_code, and its complaints about the gamepads are none.
exe_ended() {
    wait_for_exit "$1"
    [ "$exit_code" != 124 ] && [ "$exit_code" != 137 ] || fail "wine: the exe ran past its deadline of $exe_deadline s"
    ! grep -a "gamepad\|test pad" "$work/stderr" >"$work/pad-complaints" ||
        fail "the exe complained about its gamepads: $(head -n 3 "$work/pad-complaints")"
}

# shoot NAME: the root window cut to the game's window. A game that ended,
# or whose window went away, fails the test there.
shoot() {
    kill -0 "$game_pid" 2>/dev/null || fail "the exe ended while the test waited for its window to show $1"
    xwininfo -id "$WIN" >/dev/null 2>&1 || fail "the exe's window went away while the test waited for it to show $1"
    import -window root -crop "1280x960+$WIN_X+$WIN_Y" +repage "$SHOTS/$1.png" 2>/dev/null || return 1
    convert "$SHOTS/$1.png" -depth 8 "rgb:$work/$1.rgb"
    WIDTH=1280
}
# The board's readings (cells, the cursor block) on these shots.
. "$(dirname "$0")/../window/board_lib.sh"

menu_shown() { shoot "$1" && [ "$(cell_ink "$1" 1 1)" -gt 50 ] && [ "$(cell_ink "$1" 1 3)" -gt 30 ]; }

# ---- 2. the shipped data, found beside the exe
start_exe
retry 300 menu_shown menu || fail "the settings menu did not appear"
for cell in "3 1" "41 1" "60 1" "40 12"; do
    [ "$(cell_ink menu $cell)" = 0 ] || fail "menu: cell $cell is not blank"
done
[ "$(cell_max menu 1 1)" = "255 255 255" ] || fail "menu: the text is not white: $(cell_max menu 1 1)"
keys Escape
# The large logo: cell (x, y) of the picture is an 8x8 checkerboard from
# (8x, 8y) whose pixels with x + y even take its colour; each cell of the
# lettering (the rows below the last one that holds no black) must show.
tr -d '\r' <"$game/varna/tarn.gfx" >"$work/tarn.txt"
first=$(awk '{ for (i = 1; i <= NF; i++) if ($i == 0) next; last = NR } END { print last + 1 }' "$work/tarn.txt")
logo_cells=$(awk -v first="$first" 'NR >= first { for (i = 1; i <= NF; i++) print i, NR, $i }' "$work/tarn.txt")
[ "$(echo "$logo_cells" | awk '$3 != 0' | wc -l)" -gt 50 ] || fail "tarn.gfx has no lettering below row $first"
logo_shown() {
    shoot logo || return 1
    while read -r x y v; do
        [ "$(graphics_pixel logo $(( 8 * x + 2 )) $(( 8 * y + 2 )))" = "${palette[$v]}" ] || return 1
    done <<<"$logo_cells"
}
retry 100 logo_shown || fail "the large logo's lettering is not as tarn.gfx draws it (see $SHOTS/logo.png)"
echo "the logo's lettering: $(echo "$logo_cells" | wc -l) cells from row $first as tarn.gfx has them"
keys space space space
# In play, the small logo beside the board: cell (x, y) as the four corner
# pixels of the 4x4 square from (496 + 4x, 246 + 4y).
small_logo_shown() {
    shoot play0 || return 1
    while read -r x y v; do
        [ "$(graphics_pixel play0 $(( 496 + 4 * x )) $(( 246 + 4 * y )))" = "${palette[$v]}" ] || return 1
        [ "$(graphics_pixel play0 $(( 499 + 4 * x )) $(( 249 + 4 * y )))" = "${palette[$v]}" ] || return 1
    done <<<"$logo_cells"
}
retry 100 small_logo_shown || fail "play: the small logo's lettering is not as tarn.gfx draws it (see $SHOTS/play0.png)"
keys Escape
exe_ended 60
[ "$exit_code" = 0 ] || fail "Esc ended the exe with exit code $exit_code, not 0"
grep -q "^Thank You for playing Varnastelle" "$work/stdout" || fail "no farewell line on standard output"

# ---- 3. play on the board of all 16 colours
start_exe --drive-c "$(windows_path "$FIXTURES/window")"
retry 300 menu_shown menu2 || fail "the settings menu did not appear (fixture)"
keys Escape space space space
retry 100 board_shown play || fail "play: the board's colours are not the fixture's (see $SHOTS/play.png)"
read -r row col < <(find_cursor play) || fail "play: no cursor block on the board"
echo "cursor block at row $row, column $col"
if [ "$col" -gt 1 ]; then keys Left; col=$(( col - 1 )); else keys Right; col=$(( col + 1 )); fi
if [ "$row" -gt 1 ]; then keys Up; row=$(( row - 1 )); else keys Down; row=$(( row + 1 )); fi
cursor_moved() { shoot moved && [ "$(find_cursor moved)" = "$row $col" ]; }
retry 100 cursor_moved || fail "the cursor block is at $(find_cursor moved), not at row $row, column $col"
# Sound on, Enter plants (300 Hz for 5 ms), Print Screen saves a PNG into
# the current folder.
keys s Return Print
# The file is there before the PNG is whole: wait until it reads.
saved_png() { ls "$work/elsewhere"/varnastelle-*.png 2>/dev/null | head -n 1; }
png_read() { local f; f=$(saved_png) && [ -n "$f" ] && identify "$f" >/dev/null 2>&1; }
retry 100 png_read || fail "Print Screen saved no picture that reads"
shot_file=$(saved_png)
[ "$(identify -format %wx%h "$shot_file")" = 640x480 ] || fail "the saved picture is not 640x480"
cp "$shot_file" "$SHOTS/print-screen.png"
keys Escape
exe_ended 60
[ "$exit_code" = 0 ] || fail "the fixture game ended with exit code $exit_code, not 0"
# The first stretch of sound in the recording: about 5 ms of a square wave
# of 300 Hz (44100 / 600 = 73.5 samples each side of zero).
[ -s "$work/speaker.raw" ] || fail "nothing was recorded"
bounded 60 od -An -v -td2 -w2 "$work/speaker.raw" | awk '
    { v = $1 + 0 }
    over { next }
    v == 0 && len > 0 { over = 1; next }
    v != 0 { if (len == 0) start = NR - 1; len++; s = v > 0 ? 1 : -1;
             if (s != sign && run > 0) { runs = runs " " run; run = 0 } sign = s; run++ }
    END { print start, len, runs }' >"$work/tone"
read -r start len runs <"$work/tone" || fail "no tone in the recording"
echo "the Enter tone: $len samples from sample $start, half waves of$runs"
[ "$len" -ge 198 ] && [ "$len" -le 309 ] || fail "the Enter tone lasts $len samples, not about 5 ms (220)"
set -- $runs
[ $# -ge 2 ] || fail "the Enter tone has too few half waves for 300 Hz"
for half in "$@"; do
    [ "$half" -ge 73 ] && [ "$half" -le 74 ] || fail "a half wave of the Enter tone is $half samples, not 73.5 (300 Hz)"
done

# ---- 4. a run-time error: the message box, then the error's exit code
start_exe --drive-c "$(windows_path "$FIXTURES/window-error")"
retry 300 menu_shown menu3 || fail "the settings menu did not appear (bad logo)"
keys Escape
message_box() {
    box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Varnastelle": .*/\1/p' | grep -vx "$WIN" | head -n 1)
    [ -n "$box" ]
}
retry 300 message_box || fail "no message box appeared"
box_x=$(xwininfo -id "$box" | sed -n 's/.*Absolute upper-left X: *//p')
box_y=$(xwininfo -id "$box" | sed -n 's/.*Absolute upper-left Y: *//p')
box_size=$(xwininfo -id "$box" | sed -n 's/.*Width: *//p')x$(xwininfo -id "$box" | sed -n 's/.*Height: *//p')
# The box is drawn once it is mapped: light, with dark text in it.
box_drawn() {
    import -window root -crop "${box_size}+$box_x+$box_y" +repage "$SHOTS/error-box.png" 2>/dev/null &&
        [ "$(convert "$SHOTS/error-box.png" -colorspace gray -format '%[fx:int(mean*100)]' info:)" -gt 60 ] &&
        [ "$(convert "$SHOTS/error-box.png" -colorspace gray -threshold 40% -negate -format '%[fx:int(mean*10000)]' info:)" -gt 50 ]
}
retry 100 box_drawn || fail "the message box shows nothing (see $SHOTS/error-box.png)"
grep -q '^Runtime error 106: invalid numeric format "7x"' "$work/stderr" || fail "stderr lacks the run-time error 106"
kill -0 "$game_pid" 2>/dev/null || fail "the exe ended before the message box was dismissed"
timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box" 2>/dev/null || true
xdotool key Return
exe_ended 60
[ "$exit_code" = 106 ] || fail "the exe ended with exit code $exit_code, not 106"
echo "message box ${box_size}; exit code $exit_code"

# ---- 5. a gamepad alone: SDL's virtual controller inside the exe
. "$(dirname "$0")/../window/pad_lib.sh"
pad_file=$work/pad
: >"$pad_file"
# Wine hands the exe the environment, the file by its drive letter path.
# SDL passes a controller's events on only while the window has the focus,
# as a player's would have it (start_exe gives it, as for the keys).
export VARNASTELLE_TEST_PAD=$(windows_path "$pad_file")
start_exe --drive-c "$(windows_path "$FIXTURES/window")"
retry 300 menu_shown menu4 || fail "the settings menu did not appear (gamepad)"
pad attach "wait 200"
tap a
title() {  # the fixture's small logo in the top-left corner, and no menu
    shoot title && [ "$(convert "$SHOTS/title.png" -crop 100x60+0+0 -colorspace gray -format '%[fx:int(mean*100)]' info:)" -gt 5 ] &&
        [ "$(cell_ink title 32 2)" = 0 ]
}
retry 100 title || { pad_idle; fail "the pad's A did not leave the menu for the logo (see $SHOTS/title.png)"; }
tap a
tap a
tap a
retry 100 board_shown pad-play || { pad_idle; fail "the pad's A did not lead into play (see $SHOTS/pad-play.png)"; }
read -r row col < <(find_cursor pad-play) || fail "pad-play: no cursor block on the board"
start="row $row, column $col"
if [ "$col" -gt 1 ]; then tap dpleft; col=$(( col - 1 )); else tap dpright; col=$(( col + 1 )); fi
if [ "$row" -gt 1 ]; then tap dpup; row=$(( row - 1 )); else tap dpdown; row=$(( row + 1 )); fi
# The exe counts the lines it carried out in the file's .done beside it.
pad_idle
pad_moved() { shoot pad-moved && [ "$(find_cursor pad-moved)" = "$row $col" ]; }
retry 100 pad_moved || fail "the d-pad left the cursor block at $(find_cursor pad-moved), not at row $row, column $col"
echo "the pad: A into play, the d-pad moved the cursor block from $start to row $row, column $col"
pad "press back" "press start" "wait 800" "release start" "release back"
exe_ended 60
[ "$exit_code" = 0 ] || fail "Back and Start held ended the exe with exit code $exit_code, not 0"
grep -q "^Thank You for playing Varnastelle" "$work/stdout" || fail "Back and Start held: no farewell line on standard output"
echo "the pad: Back and Start held quit, exit code 0"
unset VARNASTELLE_TEST_PAD
# ---- 6. F12 twice, then the next run: the window keeps the colour marks'
# choice in %APPDATA%\varnastelle\settings, which the second F12 replaces
# (a rename onto an existing file fails on Windows), keeping the player's
# own line; the next run starts as the second F12 left it, with no marks.
# Wine gives the user's folder the name of the Linux user.
settings_file() {
    local roaming
    roaming=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v '/users/Public/' | head -n 1)
    [ -n "$roaming" ] && echo "$roaming/varnastelle/settings"
}
settings_say() { local f; f=$(settings_file) && tr -d '\r' <"$f" | grep -qx "colour-aid = $1"; }
# marked_corners NAME: how many of the board's corner cells (not counting
# the cursor block's) show more than one colour in their middle, where the
# colour mark stands; "CELLS MARKED".
marked_corners() {
    local block cells=0 marked=0 r c colours
    block=$(find_cursor "$1") || return 1
    for cell in "1 1" "1 8" "8 1" "8 8"; do
        [ "$cell" = "$block" ] && continue
        read -r r c <<<"$cell"
        colours=$(convert "$SHOTS/$1.png" -crop "32x32+$(( 2 * (45 * c + 15) ))+$(( 2 * (45 * r + 15) ))" +repage \
            -format %k info:) || return 1
        cells=$(( cells + 1 ))
        [ "$colours" -gt 1 ] && marked=$(( marked + 1 ))
    done
    echo "$cells $marked"
}
marks_on() { shoot "$1" && board_shown "$1" && read -r n m < <(marked_corners "$1") && [ "$m" = "$n" ]; }
marks_off() { shoot "$1" && board_shown "$1" && read -r n m < <(marked_corners "$1") && [ "$m" = 0 ]; }
[ -z "$(settings_file)" ] || [ ! -e "$(settings_file)" ] || fail "a settings file is there before any F12"
start_exe --drive-c "$(windows_path "$FIXTURES/window")"
retry 300 menu_shown menu5 || fail "the settings menu did not appear (colour marks)"
keys Escape space space space
retry 100 marks_off aid0 || fail "the colour marks are on before F12 (see $SHOTS/aid0.png)"
keys F12
retry 100 marks_on aid1 || fail "F12 put no colour marks on the board (see $SHOTS/aid1.png)"
retry 100 settings_say on || fail "after F12 the settings file does not say colour-aid = on: $(cat "$(settings_file)" 2>&1)"
printf '# the player'"'"'s own line\r\n' >>"$(settings_file)"
keys F12
retry 100 marks_off aid2 || fail "a second F12 left the colour marks on (see $SHOTS/aid2.png)"
retry 100 settings_say off || fail "after a second F12 the settings file does not say colour-aid = off: $(cat "$(settings_file)")"
tr -d '\r' <"$(settings_file)" | grep -qx "# the player's own line" || fail "the second F12 lost the player's own line"
keys Escape
exe_ended 60
[ "$exit_code" = 0 ] || fail "the colour marks' game ended with exit code $exit_code, not 0"
grep -q "settings\|colour marks" "$work/stderr" && fail "the window said: $(grep "settings\|colour marks" "$work/stderr")"
ls "$(dirname "$(settings_file)")" >"$work/settings-folder"
grep -qvx 'settings\|settings.lock' "$work/settings-folder" && fail "left in the settings folder: $(tr '\n' ' ' <"$work/settings-folder")"
start_exe --drive-c "$(windows_path "$FIXTURES/window")"
retry 300 menu_shown menu6 || fail "the settings menu did not appear (the next run)"
keys Escape space space space
retry 100 board_shown aid3 || fail "the next run did not reach the board (see $SHOTS/aid3.png)"
marks_off aid3 || fail "the next run starts with the colour marks on, not as the second F12 left them (see $SHOTS/aid3.png)"
keys Escape
exe_ended 60
[ "$exit_code" = 0 ] || fail "the next run ended with exit code $exit_code, not 0"
echo "F12 twice: the settings file replaced (colour-aid = off, the player's line kept), the next run without marks"

# ---- 7. the game being played is kept in %LOCALAPPDATA%\varnastelle: the
# exe killed in the middle of a game, the next run with --resume goes on
# from the same cursor, and the game that ends itself takes its file with
# it.
kept_file() {
    local local_data
    local_data=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local 2>/dev/null | grep -v '/users/Public/' | head -n 1)
    [ -n "$local_data" ] && echo "$local_data/varnastelle/unfinished-game.rec"
}
start_exe --drive-c "$(windows_path "$FIXTURES/window")"
retry 300 menu_shown menu7 || fail "the settings menu did not appear (the kept game)"
keys Escape space space space
retry 100 board_shown kept1 || fail "the kept game did not reach the board (see $SHOTS/kept1.png)"
read -r row col < <(find_cursor kept1)
[ "$col" -lt 8 ] && { across=Right; col=$(( col + 1 )); } || { across=Left; col=$(( col - 1 )); }
keys "$across"
kept_moved() { shoot kept2 && [ "$(find_cursor kept2)" = "$row $col" ]; }
retry 100 kept_moved || fail "the move did not reach the board: cursor at $(find_cursor kept2), not $row $col"
# What came more than a second ago is in the file: one flush after the
# move is awaited as the file's growth, then the exe is killed.
kept_size() { local f; f=$(kept_file) && [ -f "$f" ] && stat -c %s "$f"; }
size_then=$(kept_size || echo 0)
kept_grew() { [ "$(kept_size || echo 0)" -gt "$size_then" ]; }
retry 100 kept_grew || fail "the kept game in $(kept_file) was not written after the move"
kill -9 "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=
timeout -k 5 30 "$wineserver" -k 2>/dev/null || true
[ -s "$(kept_file)" ] || fail "no kept game in %LOCALAPPDATA% after the exe was killed"
start_exe --drive-c "$(windows_path "$FIXTURES/window")" --resume
kept_resumed() { shoot kept3 && [ "$(find_cursor kept3)" = "$row $col" ]; }
retry 100 kept_resumed || fail "--resume did not go on from the cursor at $row $col: $(find_cursor kept3) (see $SHOTS/kept3.png)"
keys Escape
exe_ended 60
[ "$exit_code" = 0 ] || fail "the resumed game ended with exit code $exit_code, not 0"
[ ! -e "$(kept_file)" ] || fail "the game that ended itself is still kept in $(kept_file)"
echo "the kept game: killed at the cursor at row $row, column $col, resumed there, removed at the game's end"

echo PASS
