// Level set-up: the time stamp, the level files and the start of a level.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_state.h"

// hours * 1000000 + minutes * 10000 + seconds * 100 + hundredths.
int32_t clockStamp();

// The DOS name of level n's file: dataPath + "LEV" + n + ".dat".
std::string levelFileName(int level);

// Reads a level file of 64 bytes (200 + colour) into a board. A short file
// or a byte outside 200..215 stops the program with a run-time error naming
// the file and the byte at fault.
void loadLevelFile(const std::string& dos_name, Board& board);

// Enters graphics mode afresh, advances the level (cycling after 15), loads
// its board and sets its limits and the cursor block's start.
void startLevel();
