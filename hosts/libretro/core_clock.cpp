/*
 * Gives a new game its starting time of day in milliseconds, from the environment variable when
 * that parses and from the system clock otherwise.
 */
#include "hosts/libretro/core_clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "hosts/native/host_system.h"

std::optional<int64_t> parseTimeOfDay(const std::string& text) {
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    char end = 0;
    // The last %c catches anything after the hundredths: "12:00:00.00x" fills five fields, not
    // four, and is refused.
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d.%2d%c", &hours, &minutes, &seconds, &hundredths, &end) != 4)
        return std::nullopt;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || hundredths < 0)
        return std::nullopt;
    // 01:02:03.04 is 3723 seconds and 4 hundredths, so 3723040.
    return ((hours * 60LL + minutes) * 60 + seconds) * 1000 + hundredths * 10LL;
}

int64_t coreStartOfDayMs() {
    if (const char* given = std::getenv("VARNASTELLE_TEST_CLOCK")) {
        if (const std::optional<int64_t> ms = parseTimeOfDay(given)) return *ms;
        std::fprintf(stderr, "varnastelle_libretro: VARNASTELLE_TEST_CLOCK is no HH:MM:SS.hh; the real time is used\n");
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm local = localTimeOf(seconds);
    // The broken-down time has whole seconds only, so the milliseconds come from the same reading
    // of the clock.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
}
