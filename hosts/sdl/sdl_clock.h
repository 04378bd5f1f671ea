// The window's time of day: the real clock, in the local time.
#pragma once

#include <ctime>

#include "machine/host.h"

class LocalClock {
public:
    TimeOfDay now();

private:
    // The game reads the clock a hundred times a second; the local time is
    // worked out once a second.
    std::time_t localSecond = -1;  // the second localTime was worked out for
    std::tm localTime{};
};
