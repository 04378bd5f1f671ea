#!/usr/bin/env bash
# Recordings made to hurt the programs that read and write them: huge,
# endless or special files given as a recording, one whose playback brings
# keys faster than the game reads them, drive C's data files turned into
# an endless device (the data checksum reads every one), and a recording
# written to a full disk. Each gets its one-line error, or plays on
# untroubled, within the bounds of hostile_lib.sh.
source "$(dirname "$0")/hostile_lib.sh"

empty=$WORK/empty.script
: >"$empty"

# A recording this build accepts, for its header: its version and data.
printf 'key Esc\n' >"$WORK/esc.script"
timeout 20 "$HEADLESS" --record "$WORK/fresh.rec" "$WORK/esc.script" >/dev/null ||
    { echo "FAIL: the headless driver could not record a game"; exit 1; }

truncate -s 1G "$WORK/zeros.rec"
truncate -s 8G "$WORK/huge.rec"
mkfifo "$WORK/fifo.rec"
# A recording's header, then zeros to 64 MiB and a byte.
head -n 5 "$WORK/fresh.rec" >"$WORK/over.rec"
truncate -s $(( 64 * 1024 * 1024 + 1 )) "$WORK/over.rec"
# The game's first answers up to its first planting, as a real game of the
# first format (no checks) holds them; then a delay that brings 4,096
# Enters, so that each planting's tone brings more, copied for ever.
{
    head -n 4 "$WORK/fresh.rec" | sed '1s/.*/VARNASTELLE RECORDING 1/'
    echo
    tail -c +83 "$FIXTURES/recordings/v1_game.rec" | head -c 101
    printf '\x06\x05\x80\x20'
    head -c 4096 /dev/zero | tr '\0' '\r'
    printf '\x01\x00\x10\x02\xff\xff\xff\x7f'
} >"$WORK/keys.rec"
# Drive C with LEV0.dat an endless device.
mkdir -p "$WORK/drive/varna"
cp "$DATA"/*.dat "$DATA"/tarn.gfx "$WORK/drive/varna/"
ln -sf /dev/zero "$WORK/drive/varna/LEV0.dat"

hostile "a gigabyte of zeros" 3 "zeros.rec: cannot read it: larger than 64 MiB" \
    "$HEADLESS" --replay "$WORK/zeros.rec"
hostile "/dev/zero" 3 "cannot read it: not a regular file" "$HEADLESS" --replay /dev/zero
hostile "a FIFO" 3 "fifo.rec: cannot read it: not a regular file" "$HEADLESS" --replay "$WORK/fifo.rec"
hostile "8 GiB, sparse" 3 "huge.rec: cannot read it: larger than 64 MiB" "$HEADLESS" --replay "$WORK/huge.rec"
hostile "64 MiB and a byte" 3 "over.rec: cannot read it: larger than 64 MiB" "$HEADLESS" --replay "$WORK/over.rec"
hostile "a playback that multiplies keys" 3 "more keys than any player types" \
    "$HEADLESS" --replay "$WORK/keys.rec"
hostile "LEV0.dat is /dev/zero, --record" 0 "" \
    "$HEADLESS" --drive-c "$WORK/drive" --record "$WORK/lev0.rec" "$empty"
hostile "LEV0.dat is /dev/zero, --replay" 3 "made with other level files" \
    "$HEADLESS" --drive-c "$WORK/drive" --replay "$WORK/fresh.rec"
hostile "/dev/full as the recording" 2 "cannot write the recording /dev/full: No space left on device" \
    "$HEADLESS" --record /dev/full "$empty"

if [ -n "${VARNASTELLE:-}" ]; then
    # The window reads a recording to play, and opens one to make, before
    # it opens a window: none is needed for these.
    nowindow=(env DISPLAY= WAYLAND_DISPLAY= XDG_RUNTIME_DIR="$WORK" SDL_AUDIODRIVER=dummy)
    hostile "the window: a gigabyte of zeros" 3 "cannot read it: larger than 64 MiB" \
        "${nowindow[@]}" "$VARNASTELLE" --play "$WORK/zeros.rec"
    hostile "the window: a FIFO" 3 "cannot read it: not a regular file" \
        "${nowindow[@]}" "$VARNASTELLE" --play "$WORK/fifo.rec"
    hostile "the window: /dev/full as the recording" 1 "cannot write the recording /dev/full: No space left on device" \
        "${nowindow[@]}" "$VARNASTELLE" --record /dev/full
    # A recording that no window got to make leaves the old one as it was.
    cp "$WORK/fresh.rec" "$WORK/old.rec"
    hostile "the window: no window, an old recording" 1 "no display to open a window on" \
        bash -c '"${@:4}" "$1" --record "$2"; code=$?
                 cmp -s "$2" "$3" || { echo "the old recording was replaced" >&2; exit 9; }; exit $code' \
        _ "$VARNASTELLE" "$WORK/old.rec" "$WORK/fresh.rec" "${nowindow[@]}"
fi
hostile_summary
