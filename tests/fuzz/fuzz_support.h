// What the fuzz targets share: a host with nothing to give (no keys, a
// fixed clock) and the report of a broken promise. The readers are fuzzed
// on the input's bytes in memory: nothing is written to disk.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "hosts/doubles/silent_host.h"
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

// The live heap as the sanitizer's allocator sees it (every fuzz build has
// AddressSanitizer), and the most it has held since the last start(): a
// bound on the memory one input may take, which a file that multiplies
// what it holds (keys that pile up, a size read from the file) breaks long
// before the fuzzer's own RSS limit would.
class HeapPeak {
public:
    static void start() {
        install();
        peak() = live();
        base() = live();
    }
    // Bytes above the heap at start(), at the most.
    static int64_t sinceStart() { return peak() - base(); }

private:
    // Counted from the hooks' installation: blocks of before it freed
    // since make it negative, which a difference does not mind.
    static int64_t& live() {
        static int64_t bytes = 0;
        return bytes;
    }
    static int64_t& peak() {
        static int64_t bytes = 0;
        return bytes;
    }
    static int64_t& base() {
        static int64_t bytes = 0;
        return bytes;
    }
    static void install() {
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(
                [](const volatile void*, size_t size) {
                    live() += static_cast<int64_t>(size);
                    if (live() > peak()) peak() = live();
                },
                [](const volatile void* block) {
                    if (block != nullptr) live() -= static_cast<int64_t>(__sanitizer_get_allocated_size(block));
                });
            return true;
        }();
        (void)installed;
    }
};
