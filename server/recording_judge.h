// The judgement of a submitted recording, in the process that replays it:
// the recording is read and replayed as the headless driver's --replay
// does (the middle end's session, on a silent host), and the outcome is
// what the game's own records hold at its end. Only a game that the player
// ended by quitting it stands; a game longer than a day of play is refused
// before it is replayed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/replay_outcome.h"

ReplayOutcome judgeRecording(std::vector<uint8_t> recording, const std::string& drive_c);
