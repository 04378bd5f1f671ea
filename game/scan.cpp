#include "game/scan.h"

#include "game/game_state.h"

namespace {

// Working storage of one scan; nothing outside the scan reads it.
Board workBoard;
std::array<uint8_t, 16> cornerCounts;
bool cornerFound = false;

void clearCounts() { cornerCounts.fill(0); }

void countCell(int row, int column) { ++cornerCounts[gameState.board.at(row, column) & 15]; }

// The three partners of (row, column) in one 2x2 square, in counting order:
// the diagonal cell, the cell in the other row, the cell in the other column.
void countCorner(int row, int column, int row_step, int column_step) {
    countCell(row + row_step, column + column_step);
    countCell(row + row_step, column);
    countCell(row, column + column_step);
}

// The flag is cleared before every colour and set only by the one that
// reaches three, so after an evaluation it says whether this one found a
// colour. It is deliberately not reset between corners: a corner after a
// uniform one is passed over (see the diagonal cases in QUIRKS.md).
void evaluate(int row, int column) {
    for (int colour = 0; colour < 16; ++colour) {
        cornerFound = false;
        if (cornerCounts[colour] >= 3) {
            workBoard.at(row, column) = static_cast<uint8_t>(colour);
            cornerFound = true;
            return;
        }
    }
}

}  // namespace

void scanBoard() {
    workBoard = gameState.board;
    for (int row = 1; row <= boardSize; ++row) {
        for (int column = 1; column <= boardSize; ++column) {
            clearCounts();
            if (row > 1 && column > 1) countCorner(row, column, -1, -1);  // upper-left
            evaluate(row, column);

            clearCounts();
            if (row > 1 && column < boardSize && !cornerFound) countCorner(row, column, -1, +1);  // upper-right
            evaluate(row, column);

            clearCounts();
            if (row < boardSize && column > 1 && !cornerFound) countCorner(row, column, +1, -1);  // lower-left
            evaluate(row, column);

            clearCounts();
            if (row < boardSize && column < boardSize && !cornerFound) countCorner(row, column, +1, +1);  // lower-right
            evaluate(row, column);
        }
    }
    gameState.board = workBoard;
}
