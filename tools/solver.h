// A search for short winning lines of play: plantings of any colour in any
// cell, each followed by one scan of the board (no continuous update), until
// the board is one colour. The scan is the game's own (scanned), called on
// the boards as values.
#pragma once

#include <string>
#include <vector>

#include "game/board.h"

struct Planting {
    int row = 1;
    int column = 1;
    int colour = 0;
};

struct SolveOptions {
    int maxPlantings = 49;
    int targetColour = -1;  // -1: any colour will do
    int beamWidth = 160;
};

struct SolveResult {
    bool won = false;
    int finalColour = -1;
    bool shortestProved = false;  // no shorter line exists at all
    std::vector<Planting> line;
};

// The board after one planting and the scan that follows it.
Board boardAfterPlanting(const Board& board, const Planting& planting);

// What scans alone do to a board (continuous update with no planting):
// they leave it as it is, bring it to rest, or keep it changing in a cycle.
struct ScansAlone {
    int scans = 0;   // scans until the board stops changing (or repeats)
    int period = 1;  // 1 at rest; more when it cycles
    Board settled;   // the board at rest (or first in its cycle)
};
ScansAlone scansAlone(const Board& board);

SolveResult solveLevel(const Board& start, const SolveOptions& options);

// "(3,4)=9 (5,5)=9 ..."
std::string lineText(const std::vector<Planting>& line);
