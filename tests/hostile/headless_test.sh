#!/usr/bin/env bash
# The headless driver where what it writes cannot go (a full disk, a closed
# descriptor, a pipe whose reader has gone), where what it reads is not
# there or is no script, given options that contradict each other, and
# given the longest wait its scripts allow: each gives its one-line error
# (or none) and its exit code at once, and a recording being made when
# the output fails is kept whole.
source "$(dirname "$0")/hostile_lib.sh"
drive=$FIXTURES/play/mixed
other_drive=$FIXTURES/play/absorb

# The settings menu, the two title screens and the level's title card,
# then the play screen.
to_play='key Esc
key Space
key Space
key Space
wait 600'
printf '%s\nstate level\n' "$to_play" >"$WORK/short.script"
printf '%s\nkey Right\nwait 300\n' "$to_play" >"$WORK/quiet.script"
# Far more output than a pipe holds, between moves and plantings.
{
    echo "$to_play"
    for _ in $(seq 300); do printf 'key Right\nwait 100\nkey Enter\nscreen\n'; done
} >"$WORK/noisy.script"
timeout 20 "$HEADLESS" --drive-c "$drive" --record "$WORK/good.rec" "$WORK/short.script" >/dev/null 2>&1 \
    || { echo "FAIL setup: the headless driver did not record $WORK/short.script within 20 s"; exit 1; }
# Cut in the middle of the game: the replay fails there, not before.
head -c "$(($(stat -c %s "$WORK/good.rec") - 8))" "$WORK/good.rec" >"$WORK/cut.rec"

# Standard output that takes nothing: a full device, a closed descriptor
# (with and without a recording, which must not take the descriptor's
# place), output after the game's end only, and the help.
full='cannot write to standard output: No space left on device$'
closed='cannot write to standard output: Bad file descriptor$'
hostile "stdout full" 2 "$full" \
    bash -c 'exec "$0" --drive-c "$1" "$2" >/dev/full' "$HEADLESS" "$drive" "$WORK/short.script"
hostile "stdout full, only the last line" 2 "$full" \
    bash -c 'exec "$0" --drive-c "$1" "$2" >/dev/full' "$HEADLESS" "$drive" "$WORK/quiet.script"
hostile "stdout full, --help" 2 "$full" bash -c 'exec "$0" --help >/dev/full' "$HEADLESS"
hostile "stdout closed" 2 "$closed" \
    bash -c 'exec "$0" --drive-c "$1" "$2" >&-' "$HEADLESS" "$drive" "$WORK/short.script"
hostile "stdout closed, --record" 2 "$closed" \
    bash -c 'exec "$0" --drive-c "$1" --record "$3" "$2" >&-' "$HEADLESS" "$drive" "$WORK/short.script" \
    "$WORK/closed.rec"

# A reader that leaves after the first byte: the run ends, and the recording
# made so far is whole, replaying to where the run stopped.
hostile "| head -c1 with --record: the recording replays" 0 'cannot write to standard output: Broken pipe$' \
    bash -c '"$0" --drive-c "$1" --record "$3" "$2" | head -c1 >/dev/null
        "$0" --drive-c "$1" --replay "$3" | tail -n 1 | grep -qx "end of recording"' \
    "$HEADLESS" "$drive" "$WORK/noisy.script" "$WORK/piped.rec"

hostile "--record with --replay" 2 '^varnastelle-headless: --record and --replay' \
    "$HEADLESS" --drive-c "$drive" --record "$WORK/again.rec" --replay "$WORK/good.rec"

# The longest wait a script may hold (100 days) costs virtual time only:
# in the pause, at a title card, and left in play until the turns are up.
longest='wait 8640000000'
printf '%s\nkey d\n%s\nkey Space\nstate level\n' "$to_play" "$longest" >"$WORK/wait_pause.script"
printf 'key Esc\n%s\nkey Space\nstate level\n' "$longest" >"$WORK/wait_title.script"
printf '%s\n%s\nstate level\n' "$to_play" "$longest" >"$WORK/wait_play.script"
for place in pause title play; do
    hostile "the longest wait, $place" 0 "" \
        bash -c '"$0" --drive-c "$1" "$2" | tail -n 1 | grep -qx "end of script"' \
        "$HEADLESS" "$drive" "$WORK/wait_$place.script"
done

# Every file that cannot be read is named, with the reason.
hostile "missing script" 2 "^varnastelle-headless: $WORK/none.script: cannot read: No such file or directory$" \
    "$HEADLESS" "$WORK/none.script"
hostile "script is a folder" 2 "^varnastelle-headless: $WORK: cannot read: Is a directory$" "$HEADLESS" "$WORK"
hostile "script of endless zeros" 2 "^varnastelle-headless: /dev/zero: .*MiB" "$HEADLESS" /dev/zero
hostile "standard input is a folder" 2 '^varnastelle-headless: standard input: cannot read: Is a directory$' \
    bash -c 'exec "$0" <"$1"' "$HEADLESS" "$WORK"
hostile "standard input closed" 2 '^varnastelle-headless: standard input: cannot read: Bad file descriptor$' \
    bash -c 'exec "$0" <&-' "$HEADLESS"
hostile "recording cut short, mid-replay" 3 "^varnastelle-headless: $WORK/cut.rec: " \
    "$HEADLESS" --drive-c "$drive" --replay "$WORK/cut.rec"
hostile "recording of other data" 3 "^varnastelle-headless: $WORK/good.rec: " \
    "$HEADLESS" --drive-c "$other_drive" --replay "$WORK/good.rec"

hostile_summary
