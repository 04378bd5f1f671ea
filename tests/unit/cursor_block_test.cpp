#include "game/cursor_block.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "game/game_state.h"
#include "game/random.h"
#include "unit/test_host.h"

namespace {

class CursorBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The small logo and the level files of these tests' own data folder.
        settings.dataPath = "c:\\play\\unit\\varna\\";
        gameState.timeLimit = 30;
        gameState.movesLimit = 25;
        gameState.turnsAllowed = 50;
        gameState.level = 0;
    }

    void fill(uint8_t colour) { gameState.board.cells.fill(colour); }

    // The colours chooseCursorColour gives over many draws from one seed.
    std::array<int, 16> tally(int draws, uint32_t seed = 12345) {
        std::array<int, 16> counts{};
        seedRandom(seed);
        for (int i = 0; i < draws; ++i) {
            chooseCursorColour();
            ++counts.at(gameState.cursorColour);
        }
        return counts;
    }

    TestHost host;
};

TEST_F(CursorBlockTest, EveryColourOnTheBoardIsEquallyLikelyHoweverManyCellsShowIt) {
    // 63 cells of 3 and one of 12, then one of 3 and 63 of 12: both colours
    // come up about half the time either way.
    for (uint8_t majority : {3, 12}) {
        const uint8_t minority = majority == 3 ? 12 : 3;
        fill(majority);
        gameState.board.at(5, 6) = minority;
        const auto counts = tally(2000);
        EXPECT_EQ(counts[3] + counts[12], 2000) << "only colours on the board at level 0";
        EXPECT_GT(counts[minority], 850) << "the colour of one cell is as likely as the other";
        EXPECT_GT(counts[majority], 850);
    }
}

TEST_F(CursorBlockTest, LevelsZeroAndMinusOneNeverReplaceTheColour) {
    fill(9);
    gameState.board.at(1, 1) = 4;
    for (int8_t level : {0, -1}) {
        gameState.level = level;
        const auto counts = tally(3000, 777);
        EXPECT_EQ(counts[4] + counts[9], 3000) << "level " << int{level};
    }
}

TEST_F(CursorBlockTest, AtLevelFifteenThirtyInAHundredAreReplacedByAColourFromOneToFifteen) {
    // On an all-black board every colour but black is a replacement.
    fill(0);
    gameState.level = 15;
    const auto counts = tally(10000, 4242);
    const int replaced = 10000 - counts[0];
    EXPECT_GT(replaced, 2700);
    EXPECT_LT(replaced, 3300);
    for (int colour = 1; colour < 16; ++colour) EXPECT_GT(counts[colour], 100) << "colour " << colour;

    // The replacement never gives black, so a white board shows black never,
    // but colours that are not on it do come up.
    fill(15);
    const auto white = tally(10000, 99);
    EXPECT_EQ(white[0], 0);
    EXPECT_GT(10000 - white[15], 2500);
}

TEST_F(CursorBlockTest, AtLevelOneTwoInAHundredAreReplaced) {
    fill(0);
    gameState.level = 1;
    const auto counts = tally(20000, 31);
    const int replaced = 20000 - counts[0];
    EXPECT_GT(replaced, 300);
    EXPECT_LT(replaced, 500);
}

TEST_F(CursorBlockTest, TheDrawsComeInTheirOrderAndTheChanceIsDrawnEveryTime) {
    // A board of colours 2, 5, 8 and 13 at level 15: the test makes the same
    // draws itself from the same seed: which present colour, the chance,
    // and the replacement only when the chance comes up.
    fill(2);
    gameState.board.at(2, 3) = 5;
    gameState.board.at(8, 8) = 13;
    gameState.board.at(4, 1) = 8;
    const std::array<uint8_t, 4> present{2, 5, 8, 13};
    gameState.level = 15;
    int replacements = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        seedRandom(seed);
        chooseCursorColour();
        const uint8_t got = gameState.cursorColour;
        const uint32_t state_after = randomSeedState();

        seedRandom(seed);
        uint8_t expected = present[static_cast<size_t>(randomBelow(4))];
        if (1 + randomBelow(100) <= 30) {
            expected = static_cast<uint8_t>(1 + randomBelow(15));
            ++replacements;
        }
        EXPECT_EQ(got, expected) << "seed " << seed;
        EXPECT_EQ(state_after, randomSeedState()) << "seed " << seed << ": number of draws";
    }
    EXPECT_GT(replacements, 0);
    EXPECT_LT(replacements, 300);
}

TEST_F(CursorBlockTest, TheChoiceRefillsThePresenceMarksAndUsesATurn) {
    fill(1);
    gameState.board.at(8, 1) = 14;
    gameState.colourPresence.fill(true);
    gameState.turnsUsed = 7;
    chooseCursorColour();
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(gameState.colourPresence[colour], colour == 1 || colour == 14) << "colour " << colour;
    EXPECT_EQ(gameState.turnsUsed, 8);

    gameState.turnsUsed = 32767;
    chooseCursorColour();
    EXPECT_EQ(gameState.turnsUsed, -32768);
}

struct MoveCase {
    const char* key;
    BlockMove move;
    int16_t row, column;          // before
    int16_t end_row, end_column;  // after
    int counted;                  // added to movesMade
};

// Arrows count only real moves; the diagonals slide along an edge and always
// count, even in a corner where nothing moves.
constexpr MoveCase moveCases[] = {
    {"Up", BlockMove::up, 4, 4, 3, 4, 1},          {"Up", BlockMove::up, 1, 5, 1, 5, 0},
    {"Up", BlockMove::up, 1, 1, 1, 1, 0},          {"Down", BlockMove::down, 4, 4, 5, 4, 1},
    {"Down", BlockMove::down, 8, 2, 8, 2, 0},      {"Down", BlockMove::down, 7, 8, 8, 8, 1},
    {"Left", BlockMove::left, 4, 4, 4, 3, 1},      {"Left", BlockMove::left, 3, 1, 3, 1, 0},
    {"Left", BlockMove::left, 8, 2, 8, 1, 1},      {"Right", BlockMove::right, 4, 4, 4, 5, 1},
    {"Right", BlockMove::right, 3, 8, 3, 8, 0},    {"Right", BlockMove::right, 8, 8, 8, 8, 0},
    {"Home", BlockMove::upLeft, 4, 4, 3, 3, 1},    {"Home", BlockMove::upLeft, 1, 1, 1, 1, 1},
    {"Home", BlockMove::upLeft, 1, 5, 1, 4, 1},    {"Home", BlockMove::upLeft, 6, 1, 5, 1, 1},
    {"PgUp", BlockMove::upRight, 4, 4, 3, 5, 1},   {"PgUp", BlockMove::upRight, 1, 8, 1, 8, 1},
    {"PgUp", BlockMove::upRight, 1, 3, 1, 4, 1},   {"PgUp", BlockMove::upRight, 5, 8, 4, 8, 1},
    {"End", BlockMove::downLeft, 4, 4, 5, 3, 1},   {"End", BlockMove::downLeft, 8, 1, 8, 1, 1},
    {"End", BlockMove::downLeft, 8, 5, 8, 4, 1},   {"End", BlockMove::downLeft, 3, 1, 4, 1, 1},
    {"PgDn", BlockMove::downRight, 4, 4, 5, 5, 1}, {"PgDn", BlockMove::downRight, 8, 8, 8, 8, 1},
    {"PgDn", BlockMove::downRight, 8, 3, 8, 4, 1}, {"PgDn", BlockMove::downRight, 2, 8, 3, 8, 1},
};

TEST_F(CursorBlockTest, MovementKeysFollowTheirTable) {
    for (const MoveCase& m : moveCases) {
        gameState.cursorRow = m.row;
        gameState.cursorCol = m.column;
        gameState.movesMade = 10;
        const Board before = gameState.board;
        moveCursorBlock(m.move);
        const std::string where =
            std::string(m.key) + " at row " + std::to_string(m.row) + ", column " + std::to_string(m.column);
        EXPECT_EQ(gameState.cursorRow, m.end_row) << where;
        EXPECT_EQ(gameState.cursorCol, m.end_column) << where;
        EXPECT_EQ(gameState.movesMade, 10 + m.counted) << where;
        EXPECT_EQ(gameState.board.cells, before.cells) << where;
    }
}

TEST_F(CursorBlockTest, TheMoveCountHasNoBoundAndWraps) {
    gameState.cursorRow = 8;
    gameState.cursorCol = 8;
    gameState.movesMade = 32767;
    moveCursorBlock(BlockMove::downRight);
    EXPECT_EQ(gameState.movesMade, -32768);
}

TEST_F(CursorBlockTest, RecolouringGivesAnyOfTheSixteenColoursAndCountsNothing) {
    fill(6);
    gameState.turnsUsed = 3;
    gameState.movesMade = 2;
    std::set<int> seen;
    seedRandom(5);
    for (int i = 0; i < 500; ++i) {
        recolourCursorBlock();
        seen.insert(gameState.cursorColour);
    }
    EXPECT_EQ(seen.size(), 16u) << "black and colours not on the board included";
    EXPECT_EQ(gameState.turnsUsed, 3);
    EXPECT_EQ(gameState.movesMade, 2);

    // One draw of sixteen.
    seedRandom(88);
    recolourCursorBlock();
    seedRandom(88);
    EXPECT_EQ(gameState.cursorColour, randomBelow(16));
}

TEST_F(CursorBlockTest, APlantingChoosesTheNextColourBeforeTheScan) {
    // A lone cell of 9 planted into a board of 2: the scan turns it back to
    // 2 at once, but the next colour was chosen from the board that held it.
    fill(2);
    gameState.cursorRow = 4;
    gameState.cursorCol = 5;
    gameState.cursorColour = 9;
    gameState.turnsUsed = 1;
    gameState.elapsedTicks = 4;
    gameState.movesMade = 6;
    gameState.score = 17;
    plantCursorBlock();

    Board all_two;
    all_two.cells.fill(2);
    EXPECT_EQ(gameState.board.cells, all_two.cells) << "the scan ran after the planting";
    EXPECT_TRUE(gameState.colourPresence[9]) << "the colour was chosen before the scan";
    EXPECT_TRUE(gameState.colourPresence[2]);
    EXPECT_TRUE(gameState.cursorColour == 2 || gameState.cursorColour == 9);
    EXPECT_EQ(gameState.turnsUsed, 2);
    EXPECT_EQ(gameState.elapsedTicks, 4) << "the play loop resets the counters, not the planting";
    EXPECT_EQ(gameState.movesMade, 6);
    EXPECT_EQ(gameState.score, 17);
}

TEST_F(CursorBlockTest, APlantingDrawsColourThenRowThenColumn) {
    // A board of 0 with a block of 11 planted in a corner; at level 0 the
    // colour takes two draws, then the row and the column one each.
    for (uint32_t seed : {3u, 1000u, 65537u, 4000000000u}) {
        fill(0);
        gameState.board.at(8, 8) = 7;  // three colours after the planting
        gameState.cursorRow = 1;
        gameState.cursorCol = 1;
        gameState.cursorColour = 11;
        seedRandom(seed);
        plantCursorBlock();

        seedRandom(seed);
        const uint8_t colours[] = {0, 7, 11};
        const uint8_t colour = colours[randomBelow(3)];
        (void)randomBelow(100);
        const int row = 1 + randomBelow(8);
        const int column = 1 + randomBelow(8);
        EXPECT_EQ(gameState.cursorColour, colour) << "seed " << seed;
        EXPECT_EQ(gameState.cursorRow, row) << "seed " << seed;
        EXPECT_EQ(gameState.cursorCol, column) << "seed " << seed;
        // Both lone cells had a corner all of 0, so the scan cleared them.
        EXPECT_EQ(gameState.board.at(1, 1), 0) << "seed " << seed;
        EXPECT_EQ(gameState.board.at(8, 8), 0) << "seed " << seed;
    }
}

TEST_F(CursorBlockTest, PlantingOntoACellOfItsOwnColourStillUsesATurnAndScans) {
    // Board of 4 with cell (3, 3) in 12; planting 4 onto (6, 6) changes no
    // cell by itself, but the scan still turns (3, 3) into 4.
    fill(4);
    gameState.board.at(3, 3) = 12;
    gameState.cursorRow = 6;
    gameState.cursorCol = 6;
    gameState.cursorColour = 4;
    gameState.turnsUsed = 10;
    plantCursorBlock();
    EXPECT_EQ(gameState.board.at(3, 3), 4);
    EXPECT_EQ(gameState.turnsUsed, 11);
}

}  // namespace
