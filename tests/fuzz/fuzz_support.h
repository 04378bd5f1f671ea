// What the fuzz targets share: a host with nothing to give (no keys, a
// fixed clock) and the report of a broken promise. The readers are fuzzed
// on the input's bytes in memory: nothing is written to disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "machine/host.h"
#include "machine/machine.h"

class FuzzHost : public Host {
public:
    void keyTestFoundNothing() override {}
    // The readers under test never wait for a key; if one does, the run ends.
    void waitForKey() override { throw ProgramExit{-1, "fuzz host: no keys"}; }
    TimeOfDay timeOfDay() override { return TimeOfDay{12, 0, 0, 0}; }
    void delay(int) override {}
    void speaker(int) override {}
};

// A broken promise of the code under test: report it and stop, so that
// libFuzzer keeps the input.
[[noreturn]] inline void fuzzFailure(const std::string& what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}
