// The server's side of a replay: the recording goes to a child process
// (this program's replay-one), which is killed when it outlives its wall
// time. Whatever the child does (crash, run out of CPU time or memory,
// hang), the server gets an outcome back, and so does the submitter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/replay_limits.h"
#include "server/replay_outcome.h"

struct ReplayProgram {
    std::string executable;  // this program (/proc/self/exe)
    std::string driveC;
    ReplayLimits limits;
};

ReplayOutcome replayInChild(const ReplayProgram& program, const std::vector<uint8_t>& recording);
