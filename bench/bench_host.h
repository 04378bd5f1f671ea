// A host that does nothing, for measuring the game's own costs.
#pragma once

#include "machine/host.h"

class BenchHost : public Host {
public:
    BenchHost();  // attaches itself and resets the game's records
    void keyTestFoundNothing() override { ++now_ms; }
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override { now_ms += delay_ms; }
    void speaker(int) override {}
    long long now_ms = 12LL * 3600 * 1000;
};
