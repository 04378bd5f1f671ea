/*
 * Checks the conversion between milliseconds and a time of day, then the virtual clock built on
 * it, then a host that runs on that clock. The clock answers two questions: how long the run has
 * lasted, which only grows, and what time of day it shows, which can be set either way. The last
 * test reaches the clock through the machine's own calls once a host is attached.
 */
#include "hosts/middle/virtual_clock.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/doubles/silent_host.h"
#include "machine/keyboard.h"
#include "machine/power_on.h"
#include "machine/speaker_clock.h"

namespace {

// Fields are not zero-padded: "0:0:0.1" is one hundredth, not a tenth.
std::string text(const TimeOfDay& t) {
    return std::to_string(t.hours) + ":" + std::to_string(t.minutes) + ":" + std::to_string(t.seconds) + "." +
           std::to_string(t.hundredths);
}

TEST(TimeOfDayAt, MillisecondsAfterMidnightWithinTheirDay) {
    // C++'s % keeps a negative dividend's sign, so times before midnight need wrapping into the
    // day: -10 ms counts as msPerDay - 10.
    struct {
        int64_t ms;
        const char* expected;
        const char* what;
    } cases[] = {
        {0, "0:0:0.0", "midnight"},
        {9, "0:0:0.0", "a hundredth is 10 ms, cut down"},
        {10, "0:0:0.1", "the first hundredth"},
        {noonMs, "12:0:0.0", "noon"},
        {((9 * 60 + 5) * 60 + 7) * 1000 + 38, "9:5:7.3", "every part"},
        {msPerDay - 1, "23:59:59.99", "the last millisecond of the day"},
        {msPerDay, "0:0:0.0", "the next midnight"},
        {msPerDay + noonMs + 10, "12:0:0.1", "noon of the next day"},
        {-10, "23:59:59.99", "before midnight: the day before"},
        {-msPerDay, "0:0:0.0", "the midnight a day before"},
        {-3 * msPerDay + 60000, "0:1:0.0", "some days before"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(timeOfDayAt(c.ms)), c.expected) << c.what << " (" << c.ms << " ms)";
}

TEST(TimeOfDayAt, MillisecondsAfterMidnightGoBack) {
    // Multiples of 10 only, since the digits below a hundredth are cut and could not come back.
    for (const int64_t ms : {int64_t{0}, int64_t{10}, noonMs, msPerDay - 10, int64_t{((23 * 60 + 1) * 60 + 2) * 1000}})
        EXPECT_EQ(msAfterMidnight(timeOfDayAt(ms)), ms);
    EXPECT_EQ(msAfterMidnight(TimeOfDay{23, 59, 59, 99}), msPerDay - 10);
}

TEST(VirtualClock, SettingTheTimeOfDayLeavesTheElapsedTime) {
    VirtualClock clock;
    EXPECT_EQ(text(clock.timeOfDay()), "12:0:0.0") << "the clock starts at noon";
    clock.advance(1500);
    EXPECT_EQ(clock.elapsedMs(), 1500);
    EXPECT_EQ(text(clock.timeOfDay()), "12:0:1.50");

    clock.setTimeOfDay(TimeOfDay{23, 59, 59, 90});
    EXPECT_EQ(clock.elapsedMs(), 1500) << "a tone or a wait keeps its length";
    EXPECT_EQ(text(clock.timeOfDay()), "23:59:59.90");
    // 100 ms reach midnight from 23:59:59.90; the other 10 make the first hundredth.
    clock.advance(110);
    EXPECT_EQ(text(clock.timeOfDay()), "0:0:0.1") << "past midnight";

    clock.setTimeOfDay(1000);  // earlier in the day: only the time of day goes back
    EXPECT_EQ(clock.elapsedMs(), 1610);
    EXPECT_EQ(text(clock.timeOfDay()), "0:0:1.0");
}

TEST(VirtualClock, TheElapsedTimeOnlyMovesForward) {
    VirtualClock clock;
    clock.advance(100);
    clock.advance(0);
    clock.advance(-50);
    EXPECT_EQ(clock.elapsedMs(), 100);
    // Takes a total, not a step: 80 lies behind 100, so nothing moves.
    clock.advanceTo(80);
    EXPECT_EQ(clock.elapsedMs(), 100);
    clock.advanceTo(250);
    EXPECT_EQ(clock.elapsedMs(), 250);
}

TEST(SilentHost, TimePassesByDelaysAndEmptyKeyTestsAndAKeyWaitEndsTheRun) {
    SilentHost host(ProgramExit{7, "no one at the keyboard"});
    attachHost(host);
    EXPECT_EQ(text(getTimeOfDay()), "12:0:0.0");
    delayMs(250);
    // Each empty test costs 1 ms: 250 + 10 = 260, shown as 26 hundredths.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(keyPressed());
    EXPECT_EQ(host.clock.elapsedMs(), 260);
    EXPECT_EQ(text(getTimeOfDay()), "12:0:0.26");
    try {
        // The wait throws the ProgramExit given to the host, so the next line runs only if it
        // fails to.
        readKey();
        ADD_FAILURE() << "the key read returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 7);
        EXPECT_EQ(exit.message, "no one at the keyboard");
    }
}

}  // namespace
