// The two forms of a level that level makers handle: the level file the game
// reads (64 bytes, 200 + colour, row by row) and its readable text form
// (eight lines of eight hex digits, with "#" comments and blank lines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_state.h"

constexpr size_t levelFileBytes = 64;
constexpr int levelByteBase = 200;

// One thing wrong (or worth a word) about a level file.
struct LevelFault {
    bool warning = false;  // a warning does not make the file bad
    std::string message;
};

// Everything the game's reader would stumble over in these bytes, and what
// a level maker should hear about: short file, bytes outside 200..215 (each
// with its row and column), a file written as lines, extra bytes, a board
// already in one colour. The board is filled from the bytes that are good.
std::vector<LevelFault> checkLevelBytes(const std::vector<uint8_t>& bytes, Board& board);
bool hasErrors(const std::vector<LevelFault>& faults);

// The 64 bytes of a board.
std::vector<uint8_t> levelBytes(const Board& board);

// Colour names, for messages: "black", "blue", ... "white".
const char* colourName(int colour);

// The board as eight lines of eight hex digits, under a comment header
// (with the colour key when asked for).
std::string levelText(const Board& board, const std::string& header, bool with_key = true);

// Parses the text form. On failure returns false with one message per
// fault, each naming its line ("line 3: ...").
bool parseLevelText(const std::string& text, Board& board, std::vector<std::string>& errors);

bool boardIsUniform(const Board& board);
int colourCount(const Board& board);
// 2x2 squares with three cells of one colour and the fourth of another: the
// corners that the next scan may complete.
int lShapeCount(const Board& board);
