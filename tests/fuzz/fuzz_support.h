// What the fuzz targets share: a host with nothing to give (no keys) and a
// private folder in /tmp for the files they write.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "hosts/common/silent_host.h"
#include "machine/machine.h"

// The readers under test never wait for a key; if one does, the run ends.
class FuzzHost : public SilentHost {
public:
    FuzzHost() : SilentHost(ProgramExit{-1, "fuzz host: no keys"}) {}
};

// A folder of this process's own, made once: /tmp/varna-fuzz-<pid>/.
inline const std::string& fuzzFolder() {
    static const std::string folder = [] {
        std::string name = "/tmp/varna-fuzz-" + std::to_string(::getpid()) + "/";
        std::string command = "mkdir -p " + name;
        if (std::system(command.c_str()) != 0) std::abort();
        return name;
    }();
    return folder;
}

// Writes the input as the file `name` in the private folder; its host path.
inline std::string writeFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = fuzzFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();
    return path;
}

// A broken promise of the code under test: report it and stop, so that
// libFuzzer keeps the input.
[[noreturn]] inline void fuzzFailure(const std::string& what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}
