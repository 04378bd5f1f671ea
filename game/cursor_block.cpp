#include "game/cursor_block.h"

// TODO(stub): replaced by the real implementation.

void chooseCursorColour() {}
void moveCursorBlock(uint8_t) {}
void recolourCursorBlock() {}
void plantCursorBlock(bool) {}
