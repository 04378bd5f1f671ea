// The program-wide records the whole game works on: the board, the play
// state, the settings, and the graphics mode found at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/board.h"

struct GameState {
    Board board;
    int16_t timeLimit = 0;      // ticks allowed to one cursor block
    int16_t movesLimit = 0;     // moves allowed to one cursor block
    int16_t cursorRow = 1;      // 1..8
    int16_t cursorCol = 1;      // 1..8
    int8_t level = -1;          // -1 before the first level, then 0..15
    uint8_t cycle = 1;          // pass through the 16 levels, from 1
    int32_t lastTickStamp = 0;  // clockStamp of the last tick or level start
    int32_t elapsedTicks = 0;   // whole ticks counted for the cursor block
    int16_t movesMade = 0;      // moves counted for the cursor block
    bool levelOver = false;
    uint8_t cursorColour = 0;  // 0..15
    bool quitRequested = false;
    int16_t score = 0;
    bool soundOn = false;
    std::array<bool, 16> colourPresence{};
    int16_t turnsUsed = 0;     // cursor blocks issued in this attempt
    int16_t turnsAllowed = 0;  // 50
};

struct Settings {
    std::string dataPath = "c:\\varna\\";  // used exactly as typed
    bool continuousUpdate = true;
};

extern GameState gameState;
extern Settings settings;
extern int graphicsMode;

// Signed 16-bit arithmetic that wraps, as the game's records are designed
// to, without undefined behaviour: the sum is made wide and converted back.
inline int16_t wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
inline int8_t wrap8(int32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }

// Resets the three records to their state at program start.
void resetGameRecords();
