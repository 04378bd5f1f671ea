#include "game/random.h"

#include "machine/speaker_clock.h"

// A 32-bit linear congruential generator (multiplier 134775813, increment 1)
// with the draw taken from the high bits by multiplication, so the same seed
// gives the same game everywhere.
namespace {
uint32_t state = 0;
}

void seedRandom(uint32_t seed) { state = seed; }

void seedRandomFromClock() {
    const TimeOfDay now = getTimeOfDay();
    seedRandom(static_cast<uint32_t>(((now.hours * 60 + now.minutes) * 60 + now.seconds) * 100 + now.hundredths));
}

int randomBelow(int n) {
    state = state * 134775813u + 1u;
    if (n <= 0) return 0;
    return static_cast<int>((static_cast<uint64_t>(state) * static_cast<uint32_t>(n)) >> 32);
}

uint32_t randomSeedState() { return state; }
