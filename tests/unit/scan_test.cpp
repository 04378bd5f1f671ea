/*
 * Pins down one pass of the board scan by painting small patterns and comparing the cells that
 * come back. A cell has up to four corners, each made of two side neighbours and the diagonal one
 * between them, and it takes a corner's colour when those three agree. scanned returns its result
 * as a value, so tests chain it to watch successive passes, while scanBoard does the same to
 * gameState.board. Checkerboards are the neutral ground on which single corners are painted.
 */
#include "game/scan.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "unit/test_host.h"

namespace {

// In any corner the two side neighbours have the other parity from the diagonal one, so with two
// different colours no corner is uniform and the pattern survives a scan.
Board checkerboard(uint8_t even, uint8_t odd) {
    Board board;
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) board.at(r, c) = (r + c) % 2 == 0 ? even : odd;
    return board;
}

int changedCells(const Board& a, const Board& b) {
    int n = 0;
    for (size_t i = 0; i < a.cells.size(); ++i) n += a.cells[i] != b.cells[i];
    return n;
}

class ScanTest : public ::testing::Test {
protected:
    TestHost host;
};

TEST_F(ScanTest, BoardsWithoutUniformCornersOfAnotherColourStayAsTheyAre) {
    Board uniform;
    uniform.cells.fill(6);
    EXPECT_EQ(scanned(uniform).cells, uniform.cells);
    const Board checks = checkerboard(3, 12);
    EXPECT_EQ(scanned(checks).cells, checks.cells);
}

TEST_F(ScanTest, ALoneCellTakesTheColourAroundIt) {
    Board board;
    board.cells.fill(2);
    board.at(4, 5) = 11;
    Board after = scanned(board);
    EXPECT_EQ(after.at(4, 5), 2);
    EXPECT_EQ(changedCells(board, after), 1);
}

TEST_F(ScanTest, EveryCellIsJudgedOnTheBoardAsItStoodBeforeTheScan) {
    Board board = checkerboard(14, 15);
    // These cells complete the upper-left corner of (4, 4). Once that turns 9, (3, 4), (3, 5) and
    // (4, 4) form a corner for (4, 5). A scan working in place would change both cells in one
    // pass.
    for (auto [r, c] : {std::pair{3, 3}, {3, 4}, {3, 5}, {4, 3}}) board.at(r, c) = 9;
    Board first = scanned(board);
    EXPECT_EQ(first.at(4, 4), 9);
    EXPECT_EQ(changedCells(board, first), 1);
    Board second = scanned(first);
    EXPECT_EQ(second.at(4, 5), 9);
    EXPECT_EQ(changedCells(first, second), 1);
}

TEST_F(ScanTest, TheLowerRightCornerDecidesOverTheUpperLeft) {
    Board board;
    board.cells.fill(0);
    // For (2, 2) the upper-left corner is all 9 and the lower-right all 0, so it stays 0. (1, 1)
    // keeps its 9 for one pass because its lower-right corner still reads 9, 9, 0.
    board.at(1, 1) = board.at(1, 2) = board.at(2, 1) = 9;
    Board first = scanned(board);
    EXPECT_EQ(first.at(1, 2), 0);
    EXPECT_EQ(first.at(2, 1), 0);
    EXPECT_EQ(first.at(2, 2), 0);
    EXPECT_EQ(first.at(1, 1), 9);
    EXPECT_EQ(scanned(first).at(1, 1), 0);
}

// The two diagonal cases: upper-left A with lower-right B gives B; upper-right
// A with lower-left B gives A (the flag carried from one corner to the next).
TEST_F(ScanTest, DiagonallyOppositeCornersFollowTheCarriedFlag) {
    Board board = checkerboard(1, 3);
    board.at(3, 3) = 7;
    for (auto [r, c] : {std::pair{2, 2}, {2, 3}, {3, 2}}) board.at(r, c) = 2;  // upper-left
    for (auto [r, c] : {std::pair{4, 4}, {4, 3}, {3, 4}}) board.at(r, c) = 5;  // lower-right
    EXPECT_EQ(scanned(board).at(3, 3), 5);

    board = checkerboard(1, 3);
    board.at(3, 3) = 7;
    for (auto [r, c] : {std::pair{2, 4}, {2, 3}, {3, 4}}) board.at(r, c) = 2;  // upper-right
    for (auto [r, c] : {std::pair{4, 2}, {4, 3}, {3, 2}}) board.at(r, c) = 5;  // lower-left
    EXPECT_EQ(scanned(board).at(3, 3), 2);
}

TEST_F(ScanTest, CornerCellsOfTheBoardHaveOneCornerEach) {
    Board board = checkerboard(1, 4);
    board.at(1, 2) = board.at(2, 1) = board.at(2, 2) = 7;
    board.at(7, 7) = board.at(7, 8) = board.at(8, 7) = 10;
    Board after = scanned(board);
    EXPECT_EQ(after.at(1, 1), 7);
    EXPECT_EQ(after.at(8, 8), 10);
}

// The scan is a function of the board alone: what was scanned before, and
// the game's own board make no difference.
TEST_F(ScanTest, TheSameBoardAlwaysScansTheSameWay) {
    Board board = checkerboard(1, 3);
    for (auto [r, c] : {std::pair{2, 2}, {2, 3}, {3, 2}}) board.at(r, c) = 2;
    const Board first = scanned(board);
    Board other;
    other.cells.fill(0);
    other.at(1, 1) = other.at(1, 2) = other.at(2, 1) = 9;
    // A board unlike the one under test, so a result that leaned on the game's state would show.
    gameState.board = other;
    (void)scanned(other);
    EXPECT_EQ(scanned(board), first);
    EXPECT_EQ(gameState.board, other) << "scanning a value leaves the game's board alone";
}

TEST_F(ScanTest, TheGamesScanScansTheGamesBoard) {
    Board board;
    board.cells.fill(2);
    board.at(4, 5) = 11;
    gameState.board = board;
    scanBoard();
    EXPECT_EQ(gameState.board, scanned(board));
    EXPECT_EQ(gameState.board.at(4, 5), 2);
}

}  // namespace
