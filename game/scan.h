// The corner rule: one synchronous pass over the board in which each cell
// takes the colour of a corner of its own that is all one colour.
#pragma once

#include "game/board.h"

// The board after one scan. Every cell is judged on `before`.
Board scanned(const Board& before);

// One scan of the game's board (gameState.board).
void scanBoard();
