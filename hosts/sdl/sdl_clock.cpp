/*
 * Gives the time of day from the system clock, keeping the last local conversion until the second
 * changes.
 */
#include "hosts/sdl/sdl_clock.h"

#include <algorithm>
#include <chrono>

#include "hosts/native/host_system.h"

TimeOfDay LocalClock::now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Tests for a different second, not a later one, so a clock set back is converted afresh too.
    if (seconds != localSecond) {
        localSecond = seconds;
        localTime = localTimeOf(seconds);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    TimeOfDay t;
    t.hours = localTime.tm_hour;
    t.minutes = localTime.tm_min;
    t.seconds = std::min(localTime.tm_sec, 59);  // a leap second stays in its minute
    // For example, 567 ms into the second gives 56.
    t.hundredths = static_cast<int>(ms / 10);
    return t;
}
