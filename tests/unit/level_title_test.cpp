// The level title card and the pause screen.
#include "screens/level_title.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "game/random.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "screens/pause_screen.h"
#include "unit/screen_checks.h"
#include "unit/test_host.h"

namespace {

class LevelTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setGraphicsMode(vgaHighMode);
        paintScreen(7);  // what the last level left behind
    }
    TestHost host;
};

TEST_F(LevelTitleTest, EachLevelIsNamedInItsOwnColourAtTheTopLeftCorner) {
    struct Title {
        const char* text;
        size_t length;
        int colour;
    };
    const Title titles[16] = {
        {"White Level.  Difficulty  > 0. ", 31, 15},       {"Yellow Level.  Difficulty  > 1. ", 32, 14},
        {"Light Purple Level.  Difficulty  > 2.", 37, 13}, {"Light Red Level.  Difficulty  > 3. ", 35, 12},
        {"Light Aqua Level.  Difficulty  > 4.  ", 37, 11}, {"Light Green Level.  Difficulty  > 5.", 36, 10},
        {"Light Blue Level.  Difficulty  > 6. ", 36, 9},   {"Dark Grey Level.  Difficulty  > 7. ", 35, 8},
        {"Light Grey Level.  Difficulty  > 8.", 35, 7},    {"Brown Level.  Difficulty  > 9.", 30, 6},
        {"Purple Level.  Difficulty  > 10.", 32, 5},       {"Aqua Level.  Difficulty  > 11.", 30, 4},  // drawn in red
        {"Red Level.  Difficulty  > 12.", 29, 3},                                                      // drawn in cyan
        {"Green Purple Level.  Difficulty  > 13.", 38, 2}, {"Blue Level.  Difficulty  > 14.", 30, 1},
        {"Black Level.  Difficulty  > 15.", 31, 8},  // dark grey on the black screen
    };
    for (int level = 0; level < 16; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Title& t = titles[level];
        EXPECT_EQ(levelTitleText(level), t.text);
        EXPECT_EQ(levelTitleText(level).size(), t.length);
        EXPECT_EQ(levelTitleColour(level), t.colour);

        setGraphicsMode(vgaHighMode);
        paintScreen(7);
        gameState.level = static_cast<int8_t>(level);
        showLevelTitle();
        // On a cleared screen: the title's glyphs and black around them.
        EXPECT_EQ(textDifferences(0, 0, t.text, t.colour, 0), "");
        int lit = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                if (pixelAt(x, y) != 0) {
                    ++lit;
                    EXPECT_TRUE(y < 8 && x < 8 * static_cast<int>(t.length)) << x << "," << y;
                }
        EXPECT_GT(lit, 0);
    }
}

TEST_F(LevelTitleTest, TheLongestTitleEndsAtX303LeftOfTheScore) {
    gameState.level = 13;
    showLevelTitle();
    int rightmost = -1;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (pixelAt(x, y) != 0 && x > rightmost) rightmost = x;
    // The last character cell spans x 296..303; its "." lies inside it.
    EXPECT_GE(rightmost, 296);
    EXPECT_LE(rightmost, 303);
    EXPECT_EQ(textDifferences(296, 0, ".", 2, 0), "");
}

TEST_F(LevelTitleTest, PauseFlickersItsMessageAndLeavesTheKeyWaiting) {
    settings.dataPath = "c:\\screens\\logo\\pixels\\";
    seedRandom(12345);
    const int first_colour = randomBelow(15);
    seedRandom(12345);
    host.feedOnKeyTest = true;
    host.queueKeys("d");
    pauseGame();

    // The key is left for the play loop.
    ASSERT_EQ(keysWaiting(), 1);
    EXPECT_EQ(readKey(), 'd');
    // The screen was cleared; the message stands at (300, 150) in the
    // colour of the last draw, which is never white.
    const std::string message = "Game Paused.  Any Key";
    EXPECT_LT(first_colour, 15);
    bool one_colour = false;
    for (int colour = 0; colour < 15; ++colour)
        one_colour = one_colour || textDifferences(300, 150, message, colour, 0).empty();
    EXPECT_TRUE(one_colour) << "no one-coloured pause message at (300, 150)";
    EXPECT_EQ(pixelAt(300 + 8 * 21, 150), 0);
    EXPECT_EQ(pixelAt(5, 5), 0);
    EXPECT_EQ(pixelAt(639, 479), 0);
    // The small logo in the blank panel.
    EXPECT_EQ(pixelAt(500, 250), 9);
    EXPECT_EQ(pixelAt(503, 253), 9);
    EXPECT_EQ(pixelAt(504, 250), 12);
    EXPECT_EQ(pixelAt(501, 251), 0);
}

TEST_F(LevelTitleTest, PauseUsesTheSharedGeneratorForItsColour) {
    settings.dataPath = "c:\\screens\\logo\\pixels\\";
    // Find a seed whose first colour from 0..14 shows on the black screen.
    uint32_t seed = 1;
    int colour = 0;
    for (;; ++seed) {
        seedRandom(seed);
        colour = randomBelow(15);
        if (colour != 0) break;
    }
    seedRandom(seed);
    pushKey('x');  // already waiting: the message is drawn exactly once
    pauseGame();
    EXPECT_EQ(textDifferences(300, 150, "Game Paused.  Any Key", colour, 0), "");
    EXPECT_EQ(keysWaiting(), 1);
}

}  // namespace
