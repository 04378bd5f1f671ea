// When the window's idle wait wakes by itself: at the next 50 ms step of
// the wall clock, sooner for a frame or for the pads, never sooner than
// 1 ms, and a pad's next moment rounded up so that the wait does not end
// before the mapping can give its key.
#include "hosts/sdl/sdl_idle_wait.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    long long wallMs;
    int screenMs, padsMs;
    int expected;
};

const Case cases[] = {
    {"nothing due: to the next step", 1'000'012, 100, 1000, 38},
    {"on a step: a whole step", 1'000'000, 100, 1000, 50},
    {"just before a step", 1'000'049, 100, 1000, 1},
    {"a frame due sooner", 1'000'000, 16, 1000, 16},
    {"a pad due sooner", 1'000'000, 100, 6, 6},
    {"a pad due sooner than the frame", 1'000'020, 12, 3, 3},
    {"overdue: 1 ms, no busy loop", 1'000'000, 0, 0, 1},
    {"a frame past due", 1'000'000, -5, 1000, 1},
};

TEST(SdlIdleWait, SleepsToTheNextStepOrWhatIsDueSooner) {
    for (const Case& c : cases) EXPECT_EQ(idleSleepMs(c.wallMs, c.screenMs, c.padsMs), c.expected) << c.what;
}

TEST(SdlIdleWait, APadsMomentIsWaitedForInWholeMillisecondsRoundedUp) {
    const struct {
        double due;
        int expected;
    } rounding[] = {{-1, 1000}, {0, 0}, {0.2, 1}, {5.0, 5}, {5.01, 6}, {39.9, 40}, {5000, 1000}};
    for (const auto& c : rounding) EXPECT_EQ(padWaitMs(c.due), c.expected) << c.due;
}

}  // namespace
