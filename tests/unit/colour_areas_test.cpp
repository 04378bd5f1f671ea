// The colour areas the game names for the hosts' colour marks: what is
// kept, what painting forgets, and the play screen's cells and cursor block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/random.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "program/play_loop.h"
#include "screens/play_screen.h"
#include "unit/test_host.h"

namespace {

std::string describe(const std::vector<ColourArea>& areas) {
    std::string text;
    for (const ColourArea& a : areas) {
        if (!text.empty()) text += " ";
        text += std::to_string(a.x1) + "," + std::to_string(a.y1) + "-" + std::to_string(a.x2) + "," +
                std::to_string(a.y2) + ":" + std::to_string(a.colour);
    }
    return text;
}

// Kept, as by a host that marks colours.
class ColourAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        initGraphics();
        keepColourAreas(true);
    }
    void TearDown() override { keepColourAreas(false); }
    TestHost host;
};

TEST_F(ColourAreasTest, KeepsCornersInOrderClippedToTheScreenWithTheLowFourBitsOfTheColour) {
    nameColourArea(30, 20, 10, 40, 4);
    nameColourArea(-5, 470, 3, 500, 18);   // colour 2, clipped at the left and the bottom
    nameColourArea(700, 10, 800, 20, 1);   // wholly off the screen: not named
    nameColourArea(635, -10, 650, -1, 1);  // likewise, above it
    EXPECT_EQ(describe(colourAreas()), "10,20-30,40:4 0,470-3,479:2");
}

TEST_F(ColourAreasTest, NamingChangesNoPixelAndTheSameCornersReplaceTheOldArea) {
    setFillStyle(solidFill, 5);
    fillBar(100, 100, 140, 140);
    const std::vector<uint8_t> before(framebufferPixels(), framebufferPixels() + screenWidth * screenHeight);
    const unsigned long revision = screenRevision();
    nameColourArea(100, 100, 140, 140, 5);
    nameColourArea(150, 100, 160, 110, 6);
    nameColourArea(140, 140, 100, 100, 7);  // the first one's corners, given the other way round
    EXPECT_EQ(describe(colourAreas()), "150,100-160,110:6 100,100-140,140:7");
    EXPECT_EQ(std::vector<uint8_t>(framebufferPixels(), framebufferPixels() + screenWidth * screenHeight), before);
    EXPECT_EQ(screenRevision(), revision);
}

// Each way of painting, inside an area, on its edge, and just beside it;
// the area far away stays but where the whole screen goes.
TEST_F(ColourAreasTest, PaintingInsideAnAreaForgetsItAndPaintingBesideItDoesNot) {
    const std::string both = "100,100-140,140:5 300,300-310,310:6", far = "300,300-310,310:6", none;
    struct Case {
        const char* what;
        std::function<void()> paint;
        std::string standing;
    };
    const std::vector<Case> cases = {
        {"a bar inside", [] { fillBar(110, 110, 112, 112); }, far},
        {"a bar over the whole screen", [] { fillBar(0, 0, 639, 479); }, none},
        {"a bar ending on the left edge", [] { fillBar(50, 120, 100, 125); }, far},
        {"a bar ending one pixel left of it", [] { fillBar(50, 120, 99, 125); }, both},
        {"an interleaved bar inside",
         [] {
             setFillStyle(interleaveFill, 3);
             fillBar(120, 120, 121, 121);
         },
         far},
        {"an empty-fill bar inside",
         [] {
             setFillStyle(0, 3);
             fillBar(120, 120, 121, 121);
         },
         far},
        {"a rectangle around it", [] { drawRectangle(99, 99, 141, 141); }, both},
        {"a rectangle along its edge", [] { drawRectangle(100, 90, 150, 100); }, far},
        {"a rectangle inside it (its middle is not painted)", [] { drawRectangle(105, 105, 135, 135); }, far},
        {"a line across both", [] { drawLine(0, 0, 400, 400); }, none},
        {"a line passing by its corner", [] { drawLine(141, 99, 200, 40); }, both},
        {"a pixel inside", [] { putPixel(140, 140, 1); }, far},
        {"a pixel in its own colour", [] { putPixel(120, 120, 5); }, far},
        {"a pixel diagonally beside its corner", [] { putPixel(141, 141, 1); }, both},
        {"text over it", [] { drawTextAt(96, 96, "#"); }, far},
        {"text whose glyph pixels miss it", [] { drawTextAt(141, 96, "i"); }, both},
        {"blanks over it (their cells cover it, no pixel of theirs)", [] { drawTextAt(96, 96, "   "); }, both},
        {"text laid glyph by glyph, its second glyph over it", [] { drawTextAt(88, 96, " #"); }, far},
        {"clearing the screen", [] { clearScreen(); }, none},
        {"graphics mode again", [] { setGraphicsMode(vgaHighMode); }, none},
        {"text mode", [] { restoreTextMode(); }, none},
        {"a bar off the screen", [] { fillBar(-50, -50, -1, -1); }, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setGraphicsMode(vgaHighMode);
        setFillStyle(solidFill, 5);
        nameColourArea(100, 100, 140, 140, 5);
        nameColourArea(300, 300, 310, 310, 6);
        ASSERT_EQ(describe(colourAreas()), both);
        const unsigned long revision = colourAreasRevision();
        setColour(12);
        c.paint();
        EXPECT_EQ(describe(colourAreas()), c.standing);
        EXPECT_EQ(colourAreasRevision() != revision, c.standing != both);
    }
}

TEST_F(ColourAreasTest, OnlyTheAreasTouchedGoAndAnAreaInsideAnotherGoesWithIt) {
    nameColourArea(0, 0, 200, 200, 1);
    nameColourArea(50, 50, 60, 60, 2);
    nameColourArea(400, 0, 600, 200, 3);
    nameColourArea(0, 300, 639, 310, 4);  // across all the index's tiles
    putPixel(55, 55, 9);
    EXPECT_EQ(describe(colourAreas()), "400,0-600,200:3 0,300-639,310:4");
    putPixel(639, 305, 9);
    EXPECT_EQ(describe(colourAreas()), "400,0-600,200:3");
    nameColourArea(610, 470, 639, 479, 5);  // in the last tile column and row
    fillBar(639, 479, 639, 479);
    EXPECT_EQ(describe(colourAreas()), "400,0-600,200:3");
}

// The play screen names each cell inside its outline and the cursor block
// inside its own, the block after the cell under it; a redraw replaces them
// all, and an area of the old block does not outlive its move.
class PlayScreenAreasTest : public ColourAreasTest {
protected:
    void SetUp() override {
        ColourAreasTest::SetUp();
        setTextStyle(bitmapFont, horizontalText, 0);
        for (int row = 1; row <= boardSize; ++row)
            for (int column = 1; column <= boardSize; ++column)
                gameState.board.at(row, column) = static_cast<uint8_t>((row * 3 + column) % 16);
        gameState.cursorRow = 2;
        gameState.cursorCol = 7;
        gameState.cursorColour = 13;
        gameState.timeLimit = 10;
        gameState.movesLimit = 10;
        gameState.turnsUsed = 2;
        gameState.turnsAllowed = 50;
        settings.dataPath = "c:\\screens\\nowhere\\";
    }

    std::string expected() const {
        std::vector<ColourArea> areas;
        for (int column = 1; column <= boardSize; ++column) {
            for (int row = 1; row <= boardSize; ++row) {
                const int x = 45 * column, y = 45 * row;
                areas.push_back({x + 1, y + 1, x + 44, y + 44, gameState.board.at(row, column)});
                if (row == gameState.cursorRow && column == gameState.cursorCol)
                    areas.push_back({x + 11, y + 11, x + 34, y + 34, gameState.cursorColour});
            }
        }
        return describe(areas);
    }
};

TEST_F(PlayScreenAreasTest, NamesEveryCellAndTheCursorBlock) {
    drawPlayScreen();
    EXPECT_EQ(colourAreas().size(), 65u);
    EXPECT_EQ(describe(colourAreas()), expected());
    // Every area shows its colour all over, but for the block inside a cell
    // and the cell's corner squares.
    for (const ColourArea& a : colourAreas()) {
        EXPECT_EQ(pixelAt((a.x1 + a.x2) / 2, a.y1 + 4),
                  a.colour == gameState.cursorColour && a.x2 - a.x1 < 40 ? gameState.cursorColour : a.colour);
    }
}

TEST_F(PlayScreenAreasTest, ARedrawReplacesThemAndTheMovedBlockLeavesNoArea) {
    drawPlayScreen();
    gameState.cursorRow = 8;
    gameState.cursorCol = 1;
    gameState.board.at(5, 5) = 0;
    drawPlayScreen();
    EXPECT_EQ(describe(colourAreas()), expected());
}

TEST_F(PlayScreenAreasTest, ThePauseAndTheTextScreensLeaveNone) {
    drawPlayScreen();
    clearScreen();  // as the pause does first
    EXPECT_TRUE(colourAreas().empty());
    drawPlayScreen();
    restoreTextMode();  // as the help and the census do
    EXPECT_TRUE(colourAreas().empty());
}

// Until a host asks, the device keeps no area: naming drops it. Keeping
// stops with every area forgotten, so the list never holds areas of a
// screen painted while nobody kept them.
TEST_F(PlayScreenAreasTest, KeptOnlyOnceAskedForAndForgottenWhenNoLongerKept) {
    keepColourAreas(false);
    EXPECT_FALSE(colourAreasKept());
    const unsigned long revision = colourAreasRevision();
    drawPlayScreen();
    nameColourArea(10, 10, 20, 20, 3);
    EXPECT_TRUE(colourAreas().empty());
    EXPECT_EQ(colourAreasRevision(), revision);
    // Asked for after the board was drawn: nothing of it is known until the
    // game draws it again (which is why the hosts ask as they start).
    keepColourAreas(true);
    EXPECT_TRUE(colourAreasKept());
    EXPECT_TRUE(colourAreas().empty());
    drawPlayScreen();
    EXPECT_EQ(describe(colourAreas()), expected());
    const unsigned long kept = colourAreasRevision();
    keepColourAreas(false);
    EXPECT_TRUE(colourAreas().empty());
    EXPECT_NE(colourAreasRevision(), kept);
}

// A host that plays the first level with keys at intervals of virtual
// time, ticks passing between them, then reads the screen and the areas
// while the game still runs, as a host does whose player switches the
// marks on in the middle of a game, and quits.
class TimedKeysHost : public TestHost {
public:
    explicit TimedKeysHost(std::vector<std::vector<uint8_t>> keys) : timed(std::move(keys)) {}
    void keyTestFoundNothing() override {
        TestHost::keyTestFoundNothing();
        if (clock.elapsedMs() < nextAtMs) return;
        nextAtMs = clock.elapsedMs() + 700;
        if (next < timed.size()) {
            for (uint8_t c : timed[next++]) pushKey(c);
            return;
        }
        if (!read) {
            areas = colourAreas();
            screen.assign(framebufferPixels(), framebufferPixels() + screenWidth * screenHeight);
            read = true;
        }
        pushKey('e');
    }
    std::vector<ColourArea> areas;
    std::vector<uint8_t> screen;
    bool read = false;

private:
    std::vector<std::vector<uint8_t>> timed;
    size_t next = 0;
    int64_t nextAtMs = 0;
};

// Keeping asked for before the game starts: read mid-game, after moves,
// plantings and ticks, every cell and the block has its area, in the colour
// the screen shows there. Not kept, the game draws the same picture.
TEST(ColourAreasInAGame, ReadMidGameTheyAreWhatTheScreenShowsAndKeepingThemChangesNoPixel) {
    const std::vector<std::vector<uint8_t>> keys = {
        {0, 77}, {13}, {0, 80}, {0, 82}, {0, 75}, {0, 72}, {13}, {0, 71}, {'c'}, {13}, {0, 81},
    };  // moves (right, down, left, up, Home, PgDn), Enter and Insert plantings, a new colour
    std::vector<uint8_t> screens[2];
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        TimedKeysHost host(keys);
        keepColourAreas(keep);
        settings.dataPath = "c:\\play\\mixed\\varna\\";  // no planting finishes its board
        seedRandom(5);
        host.queueKeys(" ");  // the level's title card
        try {
            playGame();
        } catch (const ProgramExit& stop) {
            ADD_FAILURE() << "the game stopped: " << stop.message;
        }
        keepColourAreas(false);
        ASSERT_TRUE(host.read);
        screens[keep ? 0 : 1] = host.screen;
        if (!keep) {
            EXPECT_TRUE(host.areas.empty());
            continue;
        }
        ASSERT_EQ(host.areas.size(), 65u) << describe(host.areas);
        auto shown = [&](int x, int y) { return host.screen[static_cast<size_t>(y * screenWidth + x)]; };
        int cells = 0, blocks = 0;
        for (const ColourArea& a : host.areas) {
            SCOPED_TRACE(describe({a}));
            if (a.x2 - a.x1 == 43) {  // a cell's inside, 44 pixels across
                ++cells;
                EXPECT_EQ(a.x1 % 45, 1);
                EXPECT_EQ(a.y1 % 45, 1);
                EXPECT_EQ(a.colour, shown(a.x1 + 21, a.y1 + 4));
                EXPECT_EQ(a.colour, shown(a.x1 + 21, a.y1 + 39));
            } else {  // the block's, 24 across, inside its outline
                ++blocks;
                EXPECT_EQ(a.x2 - a.x1, 23);
                EXPECT_EQ(a.colour, shown(a.x1 + 11, a.y1 + 11));
            }
        }
        EXPECT_EQ(cells, 64);
        EXPECT_EQ(blocks, 1);
    }
    EXPECT_TRUE(screens[0] == screens[1]) << "keeping the areas changed the picture";
}

}  // namespace
