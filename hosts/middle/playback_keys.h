// The keys that steer a recording as it plays, one table for the window and
// the page: each host translates its own key to the character it types
// (the keypad's + and - to '+' and '-') and asks here.
#pragma once

#include <optional>

enum class PlaybackControl { pauseOrResume, faster, slower, stop };

// Space pauses and resumes, + (or =, its key unshifted) doubles the speed,
// - halves it, Esc stops; any other character steers nothing.
std::optional<PlaybackControl> playbackControlOfKey(int character);
