// When the page wakes the game in play: the hundredth on which the play
// loop's next tick falls due, from the time of day, across the minute, the
// hour and midnight; and the last tick's stamp read from the play state.
#include "hosts/browser/next_tick.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "program/play_loop.h"

namespace {

int32_t stampOf(const TimeOfDay& t) { return t.hours * 1000000 + t.minutes * 10000 + t.seconds * 100 + t.hundredths; }

struct NextTickCase {
    const char* what;
    int32_t lastTick;
    TimeOfDay now;
    double msIntoHundredth;
    int horizonMs;
    int expectedMs;
};

const NextTickCase cases[] = {
    {"half a second after the last tick, 40 hundredths to go", 10203040, {10, 20, 30, 50}, 0, 1000, 400},
    {"part of the way into the hundredth", 10203040, {10, 20, 30, 50}, 3.5, 1000, 397},
    {"on the due hundredth: at once", 10203040, {10, 20, 30, 90}, 6, 1000, 0},
    {"past it: at once", 10203040, {10, 20, 31, 20}, 0, 1000, 0},
    {"the next hundredth", 10203040, {10, 20, 30, 89}, 2, 1000, 8},
    {"the minute changes first: its first hundredth", 10205980, {10, 20, 59, 85}, 0, 1000, 150},
    {"the hour changes first", 10595990, {10, 59, 59, 95}, 0, 1000, 50},
    {"midnight: the clock goes backwards", 23595990, {23, 59, 59, 95}, 0, 1000, 50},
    {"just ticked, beyond the horizon", 10203040, {10, 20, 30, 40}, 0, 300, 300},
    {"just ticked, within it", 10203040, {10, 20, 30, 40}, 0, 1000, 500},
};

TEST(NextTick, TheHundredthOnWhichTheTickFallsDue) {
    for (const NextTickCase& c : cases) {
        EXPECT_EQ(msUntilTickDue(c.lastTick, c.now, c.msIntoHundredth, c.horizonMs), c.expectedMs) << c.what;
    }
}

// Against the rule itself, millisecond by millisecond: the wait ends on
// the first millisecond at which the clock shows a stamp that tickDue
// takes, never before it and never more than a millisecond after it.
TEST(NextTick, AgreesWithTickDueEverywhere) {
    uint32_t random = 12345;
    const auto next = [&random](uint32_t n) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % n;
    };
    for (int i = 0; i < 3000; ++i) {
        const int day_ms = static_cast<int>(next(86400u * 1000u));
        const auto time_at = [](int ms) {
            ms %= 86400 * 1000;
            return TimeOfDay{ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms / 10 % 100};
        };
        const TimeOfDay now = time_at(day_ms);
        // The last tick up to 60 hundredths before now, sometimes a strange one.
        const int32_t last_tick = i % 50 == 0 ? static_cast<int32_t>(next(24000000u))
                                              : stampOf(time_at(day_ms + 86400 * 1000 - static_cast<int>(next(600u))));
        const int ms = msUntilTickDue(last_tick, now, day_ms % 10, 1000);
        int first_due = -1;
        for (int step = 0; step <= 1000; ++step) {
            if (tickDue(last_tick, stampOf(time_at(day_ms + step)))) {
                first_due = step;
                break;
            }
        }
        if (first_due < 0) {
            EXPECT_EQ(ms, 1000) << day_ms << " " << last_tick;
        } else {
            EXPECT_EQ(ms, first_due) << day_ms << " " << last_tick;
        }
    }
}

TEST(NextTick, TheLastTickStampIsThePlayLoops) {
    for (int32_t stamp : {0, 12345678, 23595999, -7}) {
        gameState.lastTickStamp = stamp;
        EXPECT_EQ(lastTickStamp(), stamp);
    }
}

}  // namespace
