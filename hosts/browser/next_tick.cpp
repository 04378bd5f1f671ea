/*
 * Walks the clock forward from now one hundredth at a time, asks tickDue about each stamp, and
 * turns the first hit into a wait in milliseconds, keeping nothing between calls.
 */
#include "hosts/browser/next_tick.h"

#include <algorithm>
#include <cmath>

#include "program/play_loop.h"

namespace {

// The game's stamp of a time of day: HHMMSSCC as one decimal number.
int32_t stampOf(int hours, int minutes, int seconds, int hundredths) {
    return static_cast<int32_t>(static_cast<uint32_t>(hours) * 1000000u + static_cast<uint32_t>(minutes) * 10000u +
                                static_cast<uint32_t>(seconds) * 100u + static_cast<uint32_t>(hundredths));
}

}  // namespace

int msUntilTickDue(int32_t last_tick_stamp, const TimeOfDay& now, double ms_into_hundredth, int horizon_ms) {
    int hours = now.hours, minutes = now.minutes, seconds = now.seconds, hundredths = now.hundredths;
    const double into = std::clamp(ms_into_hundredth, 0.0, 10.0);
    // With 3 ms gone and a horizon of 20, steps 0, 1 and 2 are tried (-3, 7 and 17 ms away); step
    // 3, at 27, ends the search.
    for (int step = 0; step * 10 - into < horizon_ms; ++step) {
        if (tickDue(last_tick_stamp, stampOf(hours, minutes, seconds, hundredths))) {
            // The hundredth starts step * 10 ms after the current one did.
            return step == 0 ? 0 : static_cast<int>(std::ceil(step * 10 - into));
        }
        // The carry is needed because stamps have gaps: 12595999 is followed by 13000000, and
        // 23595999 by 0.
        if (++hundredths == 100) {
            hundredths = 0;
            if (++seconds == 60) {
                seconds = 0;
                if (++minutes == 60) {
                    minutes = 0;
                    if (++hours == 24) hours = 0;
                }
            }
        }
    }
    return horizon_ms;
}
