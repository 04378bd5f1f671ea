/*
 * Stateless arithmetic between a millisecond count and clock fields.
 */
#include "hosts/middle/virtual_clock.h"

TimeOfDay timeOfDayAt(int64_t ms_after_midnight) {
    // The remainder keeps a negative sign, so -1 needs the added day: 86399999, or 23:59:59.99.
    const int64_t day_ms = (ms_after_midnight % msPerDay + msPerDay) % msPerDay;
    TimeOfDay time;
    time.hours = static_cast<int>(day_ms / 3600000);
    time.minutes = static_cast<int>(day_ms / 60000 % 60);
    time.seconds = static_cast<int>(day_ms / 1000 % 60);
    time.hundredths = static_cast<int>(day_ms / 10 % 100);
    return time;
}

// Not an exact inverse: 1239 ms comes back as 1230.
int64_t msAfterMidnight(const TimeOfDay& time) {
    return ((time.hours * 60LL + time.minutes) * 60 + time.seconds) * 1000 + time.hundredths * 10;
}
