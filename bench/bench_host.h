// The silent host for measuring the game's own costs: a blocking key read
// gets Esc, which leaves every screen that waits for a key.
#pragma once

#include "hosts/doubles/silent_host.h"

class BenchHost : public SilentHost {
public:
    BenchHost();  // attaches itself and resets the game's records
    void waitForKey() override;
};
