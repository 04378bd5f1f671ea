#!/usr/bin/env bash
# The speaker, recorded by SDL's disk audio driver (44100 Hz, signed 16-bit,
# mono, silence included): sound on with S, Enter plants (300 Hz for 5 ms),
# an arrow key clicks (100 Hz for 5 ms), Esc quits. The recording must hold
# exactly these two tones, each 5 ms long, at their pitch: a square
# wave of f Hz stays on one side of zero for 44100 / (2 f) samples, 73.5 at
# 300 Hz; at 100 Hz the 5 ms click is one half wave of 220.5 samples (and
# the start of the next, when the delay ran a little long).
. "$(dirname "$0")/xvfb_lib.sh"

start_xvfb
export SDL_DISKAUDIOFILE="$work/speaker.raw"
AUDIO_DRIVER=disk start_game --drive-c "$FIXTURES/window"
in_play() { shoot play && [ "$(graphics_pixel play 94 94)" = "${palette[5]}" ]; }  # cell (2, 2)
keys Escape space space space
retry 50 in_play || fail "the game did not reach the board"
keys s Return
sleep 0.5
keys Right
sleep 0.5
keys Escape
wait_for_exit 10
[ "$exit_code" = 0 ] || fail "the game ended with exit code $exit_code"
[ -s "$SDL_DISKAUDIOFILE" ] || fail "nothing was recorded"

# Each stretch of sound: where it starts, its length, its peak, and the
# lengths of its runs of samples on one side of zero.
od -An -v -td2 -w2 "$SDL_DISKAUDIOFILE" | awk '
    function finish() {
        if (len > 0) { printf "%d %d %d%s\n", start, len, peak, runs " " run; }
        len = 0; runs = ""; run = 0; sign = 0; peak = 0;
    }
    {
        v = $1 + 0;
        if (v == 0) { finish(); next; }
        if (len == 0) start = NR - 1;
        len++;
        a = v < 0 ? -v : v; if (a > peak) peak = a;
        s = v > 0 ? 1 : -1;
        if (s != sign && run > 0) { runs = runs " " run; run = 0; }
        sign = s; run++;
    }
    END { finish(); }' >"$work/tones"
cp "$work/tones" "$SHOTS/speaker-tones.txt"
echo "recorded $(( $(stat -c %s "$SDL_DISKAUDIOFILE") / 2 )) samples; tones (start length peak runs...):"
cat "$work/tones"
[ "$(wc -l <"$work/tones")" = 2 ] || fail "the recording holds $(wc -l <"$work/tones") tones, not 2"

# 5 ms is 220.5 samples. The end of a tone is placed on the speaker's own
# sample clock, the game's delay after its start, so the length does not
# depend on how busy the machine is.
check_length() { [ "$1" -ge 220 ] && [ "$1" -le 221 ] || fail "$2 lasts $1 samples, not 5 ms (220.5)"; }

read -r start len peak runs <<<"$(sed -n 1p "$work/tones")"
check_length "$len" "the Enter tone"
[ "$peak" = 6554 ] || fail "the Enter tone's peak is $peak, not a fifth of full scale (6554)"
set -- $runs
[ $# -ge 3 ] || fail "the Enter tone has $# half waves, too few for 300 Hz"
first=$1; shift
[ "$first" -ge 73 ] && [ "$first" -le 74 ] || fail "the Enter tone's first half wave is $first samples, not 73.5 (300 Hz)"
while [ $# -gt 1 ]; do
    [ "$1" -ge 73 ] && [ "$1" -le 74 ] || fail "a half wave of the Enter tone is $1 samples, not 73.5 (300 Hz)"
    shift
done
enter_start=$start

read -r start len peak runs <<<"$(sed -n 2p "$work/tones")"
check_length "$len" "the click"
[ "$peak" = 6554 ] || fail "the click's peak is $peak"
set -- $runs
[ "$1" -ge 220 ] && [ "$1" -le 221 ] || fail "the click's first half wave is $1 samples, not 220.5 (100 Hz)"
[ $# -le 2 ] || fail "the click has half waves of $runs samples: not 100 Hz"
gap_ms=$(( (start - enter_start) * 1000 / 44100 ))
[ "$gap_ms" -ge 300 ] || fail "the click came $gap_ms ms after the Enter tone, the keys were 650 ms apart"
echo PASS
