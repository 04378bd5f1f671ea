// What a host shows of a recording that plays at its own pace: one wording
// for the window's title and any other host that has a line to show it in.
#pragma once

#include <string>

#include "hosts/middle/playback_pace.h"

// The speed as a factor: "1×", "16×", "1/4×".
std::string playbackSpeedText(double speed);

// "playback at 2×", or "playback at 1/2×, paused".
std::string playbackStatusText(const PlaybackPace& pace);
