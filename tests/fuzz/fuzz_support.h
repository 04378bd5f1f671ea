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

#include "hosts/common/silent_host.h"
#include "machine/machine.h"

// The readers under test never wait for a key; if one does, the run ends.
class FuzzHost : public SilentHost {
public:
    FuzzHost() : SilentHost(ProgramExit{-1, "fuzz host: no keys"}) {}
};

// A broken promise of the code under test: report it and stop, so that
// libFuzzer keeps the input.
[[noreturn]] inline void fuzzFailure(const std::string& what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}
