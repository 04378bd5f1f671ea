// A search for short winning lines of play: plantings of any colour in any
// cell, each followed by one scan of the board (no continuous update), until
// the board is one colour. The scan is the game's own (scanBoard).
#pragma once

#include <string>
#include <vector>

#include "game/game_state.h"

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

SolveResult solveLevel(const Board& start, const SolveOptions& options);

// "(3,4)=9 (5,5)=9 ..."
std::string lineText(const std::vector<Planting>& line);
