#include "game/cursor_block.h"

#include "game/game_state.h"
#include "game/random.h"
#include "game/scan.h"

// The next cursor block's colour: one of the colours on the board, each
// equally likely however many cells show it; from level 1 on, a chance of
// 2 x level in 100 that a colour from 1 to 15 (never black) replaces it.
// The draws come in a fixed order (which colour, the chance, the
// replacement) and the chance is drawn every time: a seeded game depends on
// it.
void chooseCursorColour() {
    auto& presence = gameState.colourPresence;
    presence.fill(false);
    for (int row = 1; row <= boardSize; ++row)
        for (int column = 1; column <= boardSize; ++column) presence[gameState.board.at(row, column) & 15] = true;

    int present = 0;
    for (bool marked : presence) present += marked ? 1 : 0;

    const int wanted = 1 + randomBelow(present);
    int counted = 0;
    for (int colour = 0; colour < 16; ++colour) {
        if (!presence[colour]) continue;
        if (++counted == wanted) {
            gameState.cursorColour = static_cast<uint8_t>(colour);
            break;
        }
    }

    // A signed comparison: at level -1 (the pass that restarts level 0) and
    // at level 0 the chance never comes up.
    const int chance = 1 + randomBelow(100);
    if (chance <= 2 * gameState.level) gameState.cursorColour = static_cast<uint8_t>(1 + randomBelow(15));

    gameState.turnsUsed = wrap16(gameState.turnsUsed + 1);
}

// The arrows count a move only when the block moved. The diagonal keys test
// the row and the column each by itself, so at an edge they slide along it,
// and they count a move even when the block stayed where it was: kept on
// purpose, as the game was designed.
void moveCursorBlock(BlockMove move) {
    int16_t& row = gameState.cursorRow;
    int16_t& column = gameState.cursorCol;
    bool counts = true;
    switch (move) {
        case BlockMove::up:
            counts = row > 1;
            if (counts) --row;
            break;
        case BlockMove::down:
            counts = row < boardSize;
            if (counts) ++row;
            break;
        case BlockMove::left:
            counts = column > 1;
            if (counts) --column;
            break;
        case BlockMove::right:
            counts = column < boardSize;
            if (counts) ++column;
            break;
        case BlockMove::upLeft:
            if (row > 1) --row;
            if (column > 1) --column;
            break;
        case BlockMove::upRight:
            if (row > 1) --row;
            if (column < boardSize) ++column;
            break;
        case BlockMove::downLeft:
            if (row < boardSize) ++row;
            if (column > 1) --column;
            break;
        case BlockMove::downRight:
            if (row < boardSize) ++row;
            if (column < boardSize) ++column;
            break;
    }
    // No upper bound and no limit test here: the tick compares the count
    // with the move limit.
    if (counts) gameState.movesMade = wrap16(gameState.movesMade + 1);
}

// Any of the 16 colours, black and the block's own colour included.
void recolourCursorBlock() { gameState.cursorColour = static_cast<uint8_t>(randomBelow(16)); }

// Writes the block into the board and issues the next one. The next colour
// is chosen from the board with the planted cell but before the scan, so it
// may be a colour the scan then removes; the choice is not made again.
void plantCursorBlock() {
    gameState.board.at(gameState.cursorRow, gameState.cursorCol) = gameState.cursorColour & 15;
    chooseCursorColour();
    gameState.cursorRow = static_cast<int16_t>(1 + randomBelow(8));  // the row is drawn first
    gameState.cursorCol = static_cast<int16_t>(1 + randomBelow(8));
    scanBoard();
}
