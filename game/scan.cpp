#include "game/scan.h"

#include "game/game_state.h"

namespace {

// The corner of `cell` that lies row_step and column_step away: its three
// partners in one 2x2 square (the diagonal cell, the cell in the other row,
// the cell in the other column). When all three hold one colour the cell
// takes it and the corner counts as found.
inline bool takeUniformCorner(const Board& before, int row, int column, int row_step, int column_step, uint8_t& cell) {
    const uint8_t diagonal = before.at(row + row_step, column + column_step) & 15;
    const uint8_t other_row = before.at(row + row_step, column) & 15;
    const uint8_t other_column = before.at(row, column + column_step) & 15;
    if (diagonal != other_row || diagonal != other_column) return false;
    cell = diagonal;
    return true;
}

}  // namespace

// The corners are tried in the order upper-left, upper-right, lower-left,
// lower-right, each one that lies on the board. The flag that says a corner
// was found is set by a uniform corner and cleared by every other try,
// including a corner passed over because the flag was set: so a corner after
// a uniform one is passed over, and the one after that is tried again. Kept
// on purpose (see the diagonal cases in QUIRKS.md): with uniform upper-left A
// and lower-right B the cell becomes B, with upper-right A and lower-left B
// it becomes A. The upper-left corner is tried whatever the flag says.
Board scanned(const Board& before) {
    Board after = before;
    for (int row = 1; row <= boardSize; ++row) {
        const bool up = row > 1;
        const bool down = row < boardSize;
        for (int column = 1; column <= boardSize; ++column) {
            const bool left = column > 1;
            const bool right = column < boardSize;
            uint8_t& cell = after.at(row, column);
            bool found = up && left && takeUniformCorner(before, row, column, -1, -1, cell);
            found = !found && up && right && takeUniformCorner(before, row, column, -1, +1, cell);
            found = !found && down && left && takeUniformCorner(before, row, column, +1, -1, cell);
            if (!found && down && right) takeUniformCorner(before, row, column, +1, +1, cell);
        }
    }
    return after;
}

void scanBoard() { gameState.board = scanned(gameState.board); }
