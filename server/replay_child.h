// The hidden subcommand `varnastelle-scores replay-one`: the child process
// that judges one recording. It bounds its own CPU time and address space
// first, reads the recording on standard input and writes the outcome as
// one JSON line. The server is multi-threaded, so the game never runs in
// a fork of it: the child is the server's own program, started afresh.
#pragma once

#include <string>

#include "server/replay_limits.h"

int runReplayChild(const std::string& drive_c, const ReplayLimits& limits);
