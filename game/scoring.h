// The score and the end of a level on a board of one colour.
#pragma once

#include <cstdint>

void addToScore(int32_t points);  // wraps as a signed 16-bit number
void checkBoardUniform();
