#include "hosts/middle/playback_words.h"

#include <cmath>

std::string playbackSpeedText(double speed) {
    // The speeds are powers of two from 1/4 to 16: whole numbers above 1,
    // a whole denominator below.
    const std::string times = "\xC3\x97";  // U+00D7, in UTF-8
    if (speed >= 1) return std::to_string(std::lround(speed)) + times;
    return "1/" + std::to_string(std::lround(1 / speed)) + times;
}

std::string playbackStatusText(const PlaybackPace& pace) {
    std::string text = "playback at " + playbackSpeedText(pace.speed());
    if (pace.paused()) text += ", paused";
    return text;
}
