// Level set-up: the time stamp, the level files and the start of a level.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/game_state.h"
#include "machine/dos_files.h"

// hours * 1000000 + minutes * 10000 + seconds * 100 + hundredths.
int32_t clockStamp();

// The DOS name of level n's file: dataPath + "LEV" + n + ".dat".
std::string levelFileName(int level);

// The board of a level file open for reading: its first 64 bytes, each 200
// + colour, row by row. A short file or a byte outside 200..215 stops the
// program with a run-time error naming the file and the byte at fault.
Board readLevelBoard(TextFile& file);
// The same reader on a level file's bytes in memory; dos_name is the name
// its run-time errors give.
Board levelBoardFromBytes(std::span<const uint8_t> bytes, const std::string& dos_name);

// Opens the level file, reads it and closes it; the board is handed over
// only when the whole file was good.
void loadLevelFile(const std::string& dos_name, Board& board);

// The limits of a level: 30 - cycle x level ticks and 25 - cycle x level
// moves for one cursor block, kept as 16-bit numbers as they come out. They
// have no lower bound: in later cycles they go below zero.
struct LevelLimits {
    int16_t time = 0;
    int16_t moves = 0;
};
LevelLimits levelLimits(int cycle, int level);

// Advances the level (cycling after 15), loads its board, stamps the clock
// and sets its limits and the cursor block's start. Draws nothing: the
// screen that goes with a level start is the play loop's (openLevel).
void startLevel();
