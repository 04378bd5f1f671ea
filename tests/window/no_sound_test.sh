#!/usr/bin/env bash
# A machine with no sound: SDL left to choose its audio driver, no sound
# server to reach (no PipeWire or PulseAudio socket) and ALSA's own
# configuration asked for a card that is not there (ALSA_CARD), which is
# what it does on a machine without one. The window opens, and standard error holds
# the game's one line about the sound and nothing of ALSA's own.
. "$(dirname "$0")/xvfb_lib.sh"

start_xvfb
export ALSA_CARD=31
unset ALSA_CONFIG_PATH ALSA_PCM_CARD
export XDG_RUNTIME_DIR=$work PULSE_SERVER=unix:$work/no-sound-server
unset PIPEWIRE_REMOTE PULSE_RUNTIME_PATH
AUDIO_DRIVER=system start_game --drive-c "$FIXTURES/window"
said_no_sound() { grep -q '^varnastelle: no sound (' "$work/stderr"; }
retry 100 said_no_sound || fail "the game did not say that it has no sound"
# ALSA's messages come before SDL gives up, so before the game's line.
lines=$(wc -l <"$work/stderr")
[ "$lines" = 1 ] || fail "standard error holds $lines lines, not the game's one"
echo "stderr: $(cat "$work/stderr")"
echo PASS
