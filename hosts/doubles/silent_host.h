// The host of the runs that no one watches or plays: the tools, the fuzzers,
// the benchmarks, and the unit tests (which add keys and a log of tones to
// it). Nothing is shown or sounded. The clock is virtual: it starts at noon
// and moves by the game's delays and by one millisecond for each key test
// that finds nothing, so a loop that polls the keyboard sees time pass. A
// blocking key read, which no one is there to answer, ends the run.
#pragma once

#include <string>

#include "hosts/middle/virtual_clock.h"
#include "machine/host.h"
#include "machine/machine.h"

class SilentHost : public Host {
public:
    // key_wait_exit: what a blocking key read ends the run with.
    explicit SilentHost(ProgramExit key_wait_exit = {-1, "silent host: the game waited for a key"});

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    VirtualClock clock;

private:
    ProgramExit keyWaitExit;
};
