// The bounds of one replay in its child process: what a hostile recording
// can cost the server at most.
#pragma once

#include <cstddef>

struct ReplayLimits {
    int cpuSeconds = 20;   // RLIMIT_CPU in the child
    int memoryMiB = 1024;  // RLIMIT_AS in the child
    int wallSeconds = 30;  // the server kills the child after this
};

// The largest body the server takes, and so the largest recording.
constexpr size_t maxSubmissionBytes = 4 * 1024 * 1024;
