#include "server/replay_child.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "server/recording_judge.h"

namespace {

bool limit(int resource, rlim_t value) {
    const rlimit bound{value, value};
    return setrlimit(resource, &bound) == 0;
}

// Standard input whole, up to one byte more than any submission holds.
bool readInput(std::vector<uint8_t>& bytes) {
    uint8_t block[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, block, sizeof block);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.insert(bytes.end(), block, block + got);
        if (bytes.size() > maxSubmissionBytes) return true;
    }
}

}  // namespace

int runReplayChild(const std::string& drive_c, const ReplayLimits& limits) {
    // Replays are the server's batch work: at a lower priority, they leave
    // the cores to the readers of the table first.
    setpriority(PRIO_PROCESS, 0, 10);
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory at start: under it (the tests' sanitizer build) only the
    // address space stays unbounded.
#if defined(__SANITIZE_ADDRESS__)
    const bool memory_bounded = true;
#else
    const bool memory_bounded = limit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryMiB) * 1024 * 1024);
#endif
    if (!limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds)) || !memory_bounded || !limit(RLIMIT_CORE, 0)) {
        std::perror("varnastelle-scores replay-one: setrlimit");
        return 2;
    }
    std::vector<uint8_t> bytes;
    ReplayOutcome outcome;
    if (!readInput(bytes)) {
        outcome.error = "the recording could not be read";
    } else if (bytes.size() > maxSubmissionBytes) {
        outcome.error = "the recording is larger than 4 MiB";
    } else {
        outcome = judgeRecording(std::move(bytes), drive_c);
    }
    const std::string line = outcomeJson(outcome) + "\n";
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0 ? 0 : 2;
}
