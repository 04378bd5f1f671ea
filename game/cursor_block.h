// The one-cell cursor block: its colour, its moves and its planting.
#pragma once

#include <cstdint>

void chooseCursorColour();
void moveCursorBlock(uint8_t extended_code);  // 71..81
void recolourCursorBlock();
void plantCursorBlock();
