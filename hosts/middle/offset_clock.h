// A host whose time of day runs a fixed number of milliseconds ahead of
// its inner host's (behind, when negative), within the day; every other
// call goes through as it is. A resumed game's clock carries on from where
// its recording left it, whatever the time is when the player comes back,
// so that the break neither gives nor takes a tick of the time limit.
#pragma once

#include <cstdint>

#include "hosts/middle/virtual_clock.h"
#include "machine/host.h"

class OffsetClock : public Host {
public:
    OffsetClock(Host& inner, int64_t offset_ms) : inner_(inner), offset_ms_(offset_ms) {}

    void keyTestFoundNothing() override { inner_.keyTestFoundNothing(); }
    void waitForKey() override { inner_.waitForKey(); }
    TimeOfDay timeOfDay() override { return timeOfDayAt(msAfterMidnight(inner_.timeOfDay()) + offset_ms_); }
    void delay(int delay_ms) override { inner_.delay(delay_ms); }
    void speaker(int frequency_hz) override { inner_.speaker(frequency_hz); }

private:
    Host& inner_;
    int64_t offset_ms_;
};
