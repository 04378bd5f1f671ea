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
#include "hosts/middle/recording.h"

// Plays the parsed script on drive C = drive_c (a host folder) and returns
// the exit code the driver would exit with: the game's exit code (its low
// eight bits), 0 when the script ran out first ("end of script"), 2 for a
// fault of the harness (a shot or the recording that cannot be written,
// output that cannot be written to `out`).
// With a record_to file name, the game is also recorded there, as the
// window records it.
int runHeadlessCommands(std::vector<Command> script, const std::string& drive_c, std::ostream& out, std::ostream& err,
                        const std::string& record_to = {});

// Plays a recording as fast as it goes, then carries out the output
// commands of `script` (its keys and waits are skipped) on the final state.
// Gives the game's exit code, 0 when the recording ends where the player
// stopped the game, and 3 (with a one-line message to `err`, naming
// recording_name when one is given) when the recording is bad or does not
// fit this game or drive C's data.
int runHeadlessReplay(RecordingReader& recording, std::vector<Command> script, const std::string& drive_c,
                      std::ostream& out, std::ostream& err, const std::string& recording_name = {});

// As above from a recording file, which is read first: one that cannot be
// read as a recording gives 3, with the file's name and why.
int runHeadlessReplayFile(const std::string& file_name, std::vector<Command> script, const std::string& drive_c,
                          std::ostream& out, std::ostream& err);

// Goes on with the game a recording file holds, as a window does with its
// kept game: the recording replayed as fast as it goes, then the game
// played on from the script, on a clock that carries on from the
// recording's, and recorded on into the same file. A recording that cannot
// be read or does not fit gives 3, as a replay does, and the file stays as
// it was.
int runHeadlessResume(const std::string& file_name, std::vector<Command> script, const std::string& drive_c,
                      std::ostream& out, std::ostream& err);

// As above from script text; a script that does not parse is reported to
// `err` and gives 2, and the game does not start.
int runHeadlessScript(const std::string& script, const std::string& drive_c, std::ostream& out, std::ostream& err);
