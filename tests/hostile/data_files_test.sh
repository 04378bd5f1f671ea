#!/usr/bin/env bash
# Data files made to hurt the game as it reads them through its DOS files:
# a level or the logo that is a FIFO no one writes to, a logo that is a
# device without end, files of gigabytes (sparse, so they cost no disk), a
# folder where the level file should be. The game takes each as a file it
# cannot open: a level file stops it with the run-time error of a file that
# cannot be opened, the logo (read first, by the title) brings the notice
# that the data files are not found.
source "$(dirname "$0")/hostile_lib.sh"
: "${HEADLESS:?the headless driver}" "${DATA:?the shipped data folder}"

# A drive C whose varna\ holds the shipped levels and logo; prints its path.
drive() {
    local folder=$WORK/$1
    mkdir -p "$folder/varna"
    cp "$DATA"/*.dat "$DATA"/tarn.gfx "$folder/varna/"
    echo "$folder"
}

# Leaves the menu and the two title screens and waits in the first level.
cat >"$WORK/level.script" <<'EOF'
key Esc
key Space
key Space
key Space
wait 600
state level board
key Esc
EOF
# Leaves the menu; the title reads the logo.
cat >"$WORK/logo.script" <<'EOF'
key Esc
screen
key Enter
EOF
# Runs the driver and fails, in one line, unless it showed the notice.
cat >"$WORK/shows_notice" <<'EOF'
#!/usr/bin/env bash
shown=$("$@") || exit $?
grep -q "Tarn Graphic/Level Data Files not found" <<<"$shown" ||
    { echo "the driver did not show the notice that the data files are not found" >&2; exit 1; }
EOF
chmod +x "$WORK/shows_notice"

level_refused='^Runtime error 005: file access denied: c:\\varna\\LEV0\.dat'

c=$(drive lev0_fifo)
rm "$c/varna/LEV0.dat" && mkfifo "$c/varna/LEV0.dat"
hostile "LEV0.dat a FIFO" 5 "$level_refused: not a regular file$" \
    "$HEADLESS" --drive-c "$c" "$WORK/level.script"

c=$(drive lev0_sparse)
truncate -s 1G "$c/varna/LEV0.dat"  # the shipped board, then a gigabyte of zeros
hostile "LEV0.dat a 1 GiB sparse file" 5 "$level_refused: larger than 16 MiB$" \
    "$HEADLESS" --drive-c "$c" "$WORK/level.script"

c=$(drive lev0_folder)
rm "$c/varna/LEV0.dat" && mkdir "$c/varna/LEV0.dat"
hostile "a folder named LEV0.dat" 5 "$level_refused$" \
    "$HEADLESS" --drive-c "$c" "$WORK/level.script"

c=$(drive logo_fifo)
rm "$c/varna/tarn.gfx" && mkfifo "$c/varna/tarn.gfx"
hostile "tarn.gfx a FIFO" 0 "" "$WORK/shows_notice" "$HEADLESS" --drive-c "$c" "$WORK/logo.script"

c=$(drive logo_zero)
ln -sf /dev/zero "$c/varna/tarn.gfx"
hostile "tarn.gfx a symbolic link to /dev/zero" 0 "" \
    "$WORK/shows_notice" "$HEADLESS" --drive-c "$c" "$WORK/logo.script"

c=$(drive logo_sparse)
truncate -s 16G "$c/varna/tarn.gfx"  # the shipped picture, then 16 GiB of zeros the reader skips
hostile "tarn.gfx a 16 GiB sparse file" 0 "" \
    "$WORK/shows_notice" "$HEADLESS" --drive-c "$c" "$WORK/logo.script"

hostile_summary
