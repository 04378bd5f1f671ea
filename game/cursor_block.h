// The one-cell cursor block: its colour, its moves and its planting.
#pragma once

#include <cstdint>

// The block's eight moves: the four arrows, and the four diagonal keys
// (Home, PgUp, End, PgDn) that move it a row and a column at once.
enum class BlockMove { up, down, left, right, upLeft, upRight, downLeft, downRight };

void chooseCursorColour();
void moveCursorBlock(BlockMove move);
void recolourCursorBlock();
void plantCursorBlock();
