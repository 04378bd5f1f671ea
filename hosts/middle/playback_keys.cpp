/*
 * Maps a typed character to a playback control by a plain switch; 27 is Esc, and unlisted
 * characters give nullopt.
 */
#include "hosts/middle/playback_keys.h"

std::optional<PlaybackControl> playbackControlOfKey(int character) {
    switch (character) {
        case ' ': return PlaybackControl::pauseOrResume;
        case '+':
        case '=': return PlaybackControl::faster;
        case '-': return PlaybackControl::slower;
        case 27: return PlaybackControl::stop;
        default: return std::nullopt;
    }
}
