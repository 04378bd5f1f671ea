// How long a recorded game was played, by the recording's own clock: each
// clock reading's step forward from the one before, a step back being the
// clock passing midnight. Read with a reader of its own, before the game
// is replayed, so that a game too long to judge costs no replay.
#pragma once

#include <cstdint>
#include <vector>

constexpr int64_t hundredthsPerDay = 24 * 60 * 60 * 100;

// The hundredths of a second from the first clock reading to the last;
// RecordingError for a file that cannot be read.
int64_t playedHundredths(const std::vector<uint8_t>& recording);
