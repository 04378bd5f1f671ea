// The headless driver in-process: one whole run of the game from a script
// given as text, with what the script prints going to `out` and the
// run-time error message (or a fault of the script) to `err`. Each call
// starts afresh: the machine is reset when the host attaches and the game's
// records when the game starts. For fuzzers and tests that play many games
// in one process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/script.h"

// Plays the parsed script on drive C = drive_c (a host folder) and returns
// the exit code the driver would exit with: the game's exit code (its low
// eight bits), 0 when the script ran out first ("end of script"), 2 for a
// fault of the harness (a shot that cannot be written).
int runHeadlessCommands(std::vector<Command> script, const std::string& drive_c, std::ostream& out, std::ostream& err);

// As above from script text; a script that does not parse is reported to
// `err` and gives 2, and the game does not start.
int runHeadlessScript(const std::string& script, const std::string& drive_c, std::ostream& out, std::ostream& err);
