/*
 * Checks what a finished board earns and how the score behaves at the ends of its 16-bit range.
 * Each case sets gameState directly, calls checkBoardUniform or addToScore, and reads the same
 * global back, so every field a check depends on has to be set first. The random generator is
 * shared state too: checkBoardUniform advances it, which is why tests seed it and compare its
 * state afterwards.
 */
#include "game/scoring.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/random.h"
#include "unit/test_host.h"

namespace {

class ScoringTest : public ::testing::Test {
protected:
    TestHost host;
};

// One row of the award table: the board to build, the state before the call and the state expected
// after it.
struct UniformCase {
    const char* what;
    uint8_t colour;  // the board's colour
    int stray_row;   // a cell of another colour, or 0 for none
    int stray_column;
    int8_t level;
    int16_t score_before;
    int16_t score_after;
    bool level_over;
    bool quit_after;  // quitRequested set before the test
};

// The award is 100 * (16 - colour), plus 1000 when the colour equals the level. Light grey (7)
// gives 900, so 40 becomes 1940 on level 7 but 940 on level 8. Only the bonus clears
// quitRequested. In the last row 32000 + 2600 = 34600, which wraps to -30936.
constexpr UniformCase uniformCases[] = {
    {"black on level 0: 1600 and the theme bonus", 0, 0, 0, 0, 5, 5 + 1600 + 1000, true, false},
    {"white on level 0", 15, 0, 0, 0, 5, 105, true, true},
    {"white on level 15: 100 and the bonus", 15, 0, 0, 15, 0, 1100, true, false},
    {"light grey on level 7", 7, 0, 0, 7, 40, 40 + 900 + 1000, true, false},
    {"light grey on level 8", 7, 0, 0, 8, 40, 940, true, true},
    {"black in the pass that restarts level 0 (level -1)", 0, 0, 0, -1, 0, 1600, true, true},
    {"blue on level 0 of a restart pass of level 1", 1, 0, 0, 0, 0, 1500, true, true},
    {"one stray cell at the end", 3, 8, 8, 3, 12, 12, false, true},
    {"one stray cell at the start", 3, 1, 1, 3, 12, 12, false, true},
    {"one stray cell inside", 0, 4, 5, 0, -7, -7, false, true},
    {"the award wraps", 0, 0, 0, 0, 32000, static_cast<int16_t>(32000 + 2600 - 65536), true, false},
};

TEST_F(ScoringTest, AFinishedBoardEarnsItsAwardAndTheThemeBonus) {
    for (const UniformCase& u : uniformCases) {
        for (uint32_t seed : {1u, 2u, 77u, 123456u}) {  // the reference cell never matters
            gameState.board.cells.fill(u.colour);
            // The stray cell must differ from the board's colour, hence 10 on a board of 9.
            if (u.stray_row != 0) gameState.board.at(u.stray_row, u.stray_column) = u.colour == 9 ? 10 : 9;
            gameState.level = u.level;
            gameState.score = u.score_before;
            gameState.levelOver = false;
            // Starts as true so that the bonus clearing it can be seen.
            gameState.quitRequested = true;
            seedRandom(seed);
            checkBoardUniform();
            EXPECT_EQ(gameState.score, u.score_after) << u.what << ", seed " << seed;
            EXPECT_EQ(gameState.levelOver, u.level_over) << u.what << ", seed " << seed;
            EXPECT_EQ(gameState.quitRequested, u.quit_after) << u.what << ", seed " << seed;
        }
    }
}

TEST_F(ScoringTest, TheTestOnlyEverSetsLevelOver) {
    gameState.board.cells.fill(5);
    gameState.board.at(2, 2) = 6;
    // The opposite start from the table's: a mixed board must leave a true levelOver alone and
    // must not raise quitRequested.
    gameState.levelOver = true;
    gameState.quitRequested = false;
    checkBoardUniform();
    EXPECT_TRUE(gameState.levelOver);
    EXPECT_FALSE(gameState.quitRequested);
}

TEST_F(ScoringTest, EveryTestDrawsTwoNumbersFromOneToEight) {
    for (bool uniform : {true, false}) {
        gameState.board.cells.fill(2);
        if (!uniform) gameState.board.at(3, 3) = 4;
        seedRandom(2024);
        checkBoardUniform();
        // Equal generator states mean that exactly two draws were made, on a mixed board as well,
        // so the numbers drawn later do not depend on how the test came out.
        const uint32_t after = randomSeedState();
        seedRandom(2024);
        (void)randomBelow(8);
        (void)randomBelow(8);
        EXPECT_EQ(after, randomSeedState()) << (uniform ? "uniform board" : "mixed board");
    }
}

TEST_F(ScoringTest, TheScoreWrapsAsASigned16BitNumber) {
    struct {
        int16_t before;
        int32_t points;
        int16_t after;
    } cases[] = {
        {32767, 1, -32768}, {-32768, -1, 32767}, {0, -100, -100}, {-32700, -100, 32736}, {7, 1000, 1007},
    };
    // For example, -32700 - 100 = -32800, which is below the range and comes back as -32800 +
    // 65536 = 32736.
    for (const auto& c : cases) {
        gameState.score = c.before;
        addToScore(c.points);
        EXPECT_EQ(gameState.score, c.after) << c.before << " + " << c.points;
    }
}

}  // namespace
