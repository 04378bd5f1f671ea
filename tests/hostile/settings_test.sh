#!/usr/bin/env bash
# The window's settings file made into something no settings file is: a
# FIFO, a link to /dev/zero, a sparse gigabyte, a folder. The window reads
# its settings as it opens, so each row is the real window (SDL's dummy
# video and audio drivers: no X server needed) playing a recording that
# stops at once; it must say in one line that the settings are not read,
# naming the file and why, and go on (exit 0) with the defaults.
. "$(dirname "$0")/hostile_lib.sh"
: "${VARNASTELLE:?path of the window, varnastelle}" "${HEADLESS:?path of varnastelle-headless}"
: "${FIXTURES:?path of tests/fixtures}"

# Under the sanitizers the system's libraries below SDL keep allocations to
# the end, which LeakSanitizer would report as the game's (as in the window
# tests); every other check stays on.
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0

drive=$FIXTURES/window
# A recording whose player stops before the first key: the window opens,
# reads its settings, and the playback ends there.
timeout 10 "$HEADLESS" --drive-c "$drive" --record "$WORK/stop.rec" /dev/null >"$WORK/record.out" 2>&1 ||
    { echo "the headless driver could not make the recording: $(cat "$WORK/record.out")"; exit 1; }

# settings_row NAME MAKE REASON: the settings file made by MAKE (a command
# given the file's path), then the window, whose message must give REASON.
settings_row() {
    local name=$1 make=$2 reason=$3
    local config=$WORK/$name
    mkdir -p "$config/varnastelle"
    $make "$config/varnastelle/settings"
    hostile "$name" 0 "^varnastelle: the window's settings are not read: $config/varnastelle/settings: $reason\$" \
        env XDG_CONFIG_HOME="$config" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$VARNASTELLE" --drive-c "$drive" --play "$WORK/stop.rec"
}
link_to_dev_zero() { ln -s /dev/zero "$1"; }
sparse_gigabyte() { truncate -s 1G "$1"; }

settings_row settings-fifo mkfifo "not a regular file \(a FIFO\)"
settings_row settings-dev-zero link_to_dev_zero "not a regular file \(a character device\)"
settings_row settings-sparse-gigabyte sparse_gigabyte "1073741824 bytes, more than a settings file's 65536"
settings_row settings-folder mkdir "not a regular file \(a folder\)"
hostile_summary
