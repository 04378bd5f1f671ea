// The turns-used-up notice, the colour census and the farewell line.
#include "text/notices.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "unit/test_host.h"
#include "unit/text_screen_checks.h"

namespace {

// A board of black with white in the given cells, in graphics mode as play
// has it, the census table cleared.
struct InPlay {
    TestHost host;
    InPlay() {
        gameState.board.cells.fill(black);
        gameState.colourPresence.fill(false);
        graphicsMode = vgaHighMode;
        setGraphicsMode(graphicsMode);
    }
};

const std::string blackAndWhiteCensus = "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 ";

TEST(ColourCensus, BoardOfBlackAndWhite) {
    InPlay play;
    gameState.board.at(1, 1) = white;
    gameState.board.at(8, 8) = white;
    // The census sets no colour of its own: it writes in the console's.
    setTextColour(10);
    setTextBackground(2);
    play.host.queueKeys("\r");
    showColourCensus();
    EXPECT_EQ(consoleSpan(1, 32, 1), blackAndWhiteCensus);
    EXPECT_EQ(colourDifference(1, 32, 1, 10, 2), "");
    EXPECT_EQ(consoleRowText(2), "");
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_TRUE(gameState.colourPresence[black]);
    EXPECT_TRUE(gameState.colourPresence[white]);
}

TEST(ColourCensus, EveryColourOnTheBoardIsMarked) {
    InPlay play;
    for (int i = 0; i < 64; ++i) gameState.board.cells[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 16);
    play.host.queueKeys("\r");
    showColourCensus();
    EXPECT_EQ(consoleRowText(1), "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
}

TEST(ColourCensus, MarksAreAddedWithoutClearing) {
    InPlay play;
    gameState.board.at(4, 5) = white;
    // Marked when the cursor block's colour was chosen, then gone from the
    // board by a scan: still counted.
    gameState.colourPresence[red] = true;
    gameState.colourPresence[lightCyan] = true;
    play.host.queueKeys("\r");
    showColourCensus();
    EXPECT_EQ(consoleRowText(1), "1 0 0 0 1 0 0 0 0 0 0 1 0 0 0 1");

    // Twice in a row gives the same line.
    play.host.queueKeys("\r");
    showColourCensus();
    EXPECT_EQ(consoleRowText(1), "1 0 0 0 1 0 0 0 0 0 0 1 0 0 0 1");
}

TEST(ColourCensus, StaysUntilEnterWhateverIsTyped) {
    InPlay play;
    gameState.board.at(2, 2) = white;
    play.host.queueKeys(
        "ab\x1b"
        "cd");
    play.host.queueExtendedKey(63);  // F5 again
    runUntilKeysRunOut([] { showColourCensus(); });
    EXPECT_FALSE(inGraphicsMode());
    // Typed text is echoed after the census; Esc erased "ab".
    EXPECT_EQ(consoleRowText(1), blackAndWhiteCensus + "cd");
    EXPECT_EQ(cursorColumn(), 35);

    InPlay again;
    gameState.board.at(2, 2) = white;
    again.host.queueKeys(
        "ab\x1b"
        "cd\r");
    showColourCensus();
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(keysWaiting(), 0);
}

TEST(TurnsUsedUpNotice, RedApologyThenWhiteEncouragement) {
    InPlay play;
    play.host.feedOnKeyTest = true;  // the notice tests for a key before it reads one
    setTextColour(3);
    play.host.queueKeys("q");
    showTurnsUsedUpNotice();
    const std::string sorry = "I'm sorry, your moves are up.  You will have to re-start the last level.";
    const std::string luck = "Better Luck Next Time!";
    EXPECT_EQ(consoleRowText(1), sorry);
    EXPECT_EQ(colourDifference(1, static_cast<int>(sorry.size()), 1, 4, 0), "");
    EXPECT_EQ(consoleRowText(2), luck);
    EXPECT_EQ(colourDifference(1, static_cast<int>(luck.size()), 2, 15, 0), "");
    EXPECT_EQ(consoleRowText(3), "");
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(keysWaiting(), 0);
    EXPECT_EQ(currentTextColour(), 15);
}

TEST(TurnsUsedUpNotice, ExtendedKeyLeavesItsScanCodeWaiting) {
    InPlay play;
    play.host.feedOnKeyTest = true;
    play.host.queueExtendedKey(72);
    showTurnsUsedUpNotice();
    EXPECT_TRUE(inGraphicsMode());
    ASSERT_EQ(keysWaiting(), 1);
    EXPECT_EQ(readKey(), 72);
}

TEST(Farewell, WhiteOnBlueUnderTheTextOnlyThenExitZero) {
    TestHost host;
    setGraphicsMode(vgaHighMode);
    setTextColour(7);
    setTextBackground(0);
    try {
        showFarewell();
        ADD_FAILURE() << "showFarewell returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
        EXPECT_EQ(exit.message, "");
    }
    const std::string thanks =
        "Thank You for playing Varnastelle v.1.04zu \xE0"
        "1";
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_EQ(consoleRowText(1), thanks);
    EXPECT_EQ(colourDifference(1, 45, 1, 15, 1), "");
    EXPECT_EQ(colourDifference(46, 80, 1, 7, 0), "");
    EXPECT_EQ(colourDifference(1, 80, 2, 7, 0), "");
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(currentTextColour(), 7);
    EXPECT_EQ(currentTextBackground(), 0);
}

}  // namespace
