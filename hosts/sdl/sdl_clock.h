// The window's clocks: the time of day (the real clock, in the local time),
// and the steady clock in the milliseconds that the frames' pacing, the
// pads and a playback's pace count in.
#pragma once

#include <chrono>
#include <ctime>

#include "machine/host.h"

inline double steadyMsOf(std::chrono::steady_clock::time_point time) {
    return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
}
inline double steadyNowMs() { return steadyMsOf(std::chrono::steady_clock::now()); }

class LocalClock {
public:
    TimeOfDay now();

private:
    // The game reads the clock a hundred times a second; the local time is
    // worked out once a second.
    std::time_t localSecond = -1;  // the second localTime was worked out for
    std::tm localTime{};
};
