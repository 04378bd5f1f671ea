// Time that passes only when the host says so, for the runs that must play
// the same on any machine under any load: the headless driver, the unit
// tests, the tools, the fuzzers and the benchmarks.
#pragma once

#include <cstdint>

#include "machine/host.h"

constexpr int64_t msPerDay = 24LL * 3600 * 1000;
constexpr int64_t noonMs = 12LL * 3600 * 1000;

// Milliseconds after midnight as the PC's clock shows them. A count past
// the end of the day, or before its start, is taken within its own day.
TimeOfDay timeOfDayAt(int64_t ms_after_midnight);

// And back: the milliseconds after midnight of a time of day.
int64_t msAfterMidnight(const TimeOfDay& time);

// The elapsed time only moves forward (the game's delays, a script's
// waits); the time of day is the elapsed time plus an offset that
// setTimeOfDay moves. So a tone or a wait keeps its length when the time of
// day is set in the middle of it. The clock starts at noon.
class VirtualClock {
public:
    int64_t elapsedMs() const { return elapsed_ms_; }
    void advance(int64_t ms) {
        if (ms > 0) elapsed_ms_ += ms;
    }
    void advanceTo(int64_t elapsed_ms) {
        if (elapsed_ms > elapsed_ms_) elapsed_ms_ = elapsed_ms;
    }

    TimeOfDay timeOfDay() const { return timeOfDayAt(elapsed_ms_ + day_offset_ms_); }
    void setTimeOfDay(int64_t ms_after_midnight) { day_offset_ms_ = ms_after_midnight - elapsed_ms_; }
    void setTimeOfDay(const TimeOfDay& time) { setTimeOfDay(msAfterMidnight(time)); }

private:
    int64_t elapsed_ms_ = 0;
    int64_t day_offset_ms_ = noonMs;
};
