// The colour aid's marks: sixteen symbols that differ in shape, inks that
// stand out in grey from every colour, and where the marks go on the play
// screen and in areas of other sizes.
#include "hosts/middle/colour_aid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "machine/graphics.h"
#include "screens/play_screen.h"
#include "unit/test_host.h"

namespace {

// A mark as dots set in a picture of its own, relative to its top-left
// corner: what a player without colour vision sees of it.
std::set<std::pair<int, int>> shapeOf(const std::vector<MarkRect>& marks) {
    std::set<std::pair<int, int>> dots;
    int left = 1 << 20, top = 1 << 20;
    for (const MarkRect& m : marks) left = std::min(left, m.x), top = std::min(top, m.y);
    for (const MarkRect& m : marks)
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x) dots.insert({x - left, y - top});
    return dots;
}

std::vector<MarkRect> markOf(int colour, int size) {
    return layoutColourMarks({{100, 100, 100 + size - 1, 100 + size - 1, static_cast<uint8_t>(colour)}});
}

TEST(ColourAid, EverySymbolHasAShapeOfItsOwnAtBothSizes) {
    for (int size : {44, 12}) {  // two pixels a dot, and one
        std::vector<std::set<std::pair<int, int>>> shapes;
        for (int colour = 0; colour < 16; ++colour) {
            shapes.push_back(shapeOf(markOf(colour, size)));
            EXPECT_GT(shapes.back().size(), 8u) << "colour " << colour << " at size " << size;
        }
        for (int a = 0; a < 16; ++a)
            for (int b = a + 1; b < 16; ++b)
                EXPECT_NE(shapes[static_cast<size_t>(a)], shapes[static_cast<size_t>(b)])
                    << "colours " << a << " and " << b << " at size " << size;
    }
    EXPECT_EQ(std::string(1, colourMarkSymbol(0)) + colourMarkSymbol(9) + colourMarkSymbol(10) + colourMarkSymbol(15),
              "09AF");
}

// In grey, each mark stands out from its colour by more than half the range.
TEST(ColourAid, TheInkStandsOutInGreyOnEveryColour) {
    const int greys[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(colourGrey(colour), greys[colour]) << colour;
        const int ink = colourMarkInk(colour);
        EXPECT_TRUE(ink == 0 || ink == 15) << colour;
        EXPECT_GE(std::abs(colourGrey(ink) - colourGrey(colour)), 128) << "colour " << colour;
        for (const MarkRect& m : markOf(colour, 44)) EXPECT_EQ(m.ink, ink);
    }
}

struct Box {
    int x1, y1, x2, y2;
};

Box boundsOf(const std::vector<MarkRect>& marks) {
    Box b{1 << 20, 1 << 20, -1, -1};
    for (const MarkRect& m : marks) {
        b.x1 = std::min(b.x1, m.x), b.y1 = std::min(b.y1, m.y);
        b.x2 = std::max(b.x2, m.x + m.width - 1), b.y2 = std::max(b.y2, m.y + m.height - 1);
    }
    return b;
}

std::vector<MarkRect> marksWithin(const std::vector<MarkRect>& marks, const ColourArea& a) {
    std::vector<MarkRect> in;
    for (const MarkRect& m : marks)
        if (m.x >= a.x1 && m.x + m.width - 1 <= a.x2 && m.y >= a.y1 && m.y + m.height - 1 <= a.y2) in.push_back(m);
    return in;
}

class ColourAidOnThePlayScreen : public ::testing::Test {
protected:
    void SetUp() override {
        initGraphics();
        keepColourAreas(true);  // as a host that marks colours does
        setTextStyle(bitmapFont, horizontalText, 0);
        for (int row = 1; row <= boardSize; ++row)
            for (int column = 1; column <= boardSize; ++column)
                gameState.board.at(row, column) = static_cast<uint8_t>(((row - 1) * 4 + column - 1) % 16);
        gameState.cursorRow = 3;
        gameState.cursorCol = 4;
        gameState.cursorColour = 10;
        gameState.timeLimit = 10;
        gameState.movesLimit = 10;
        gameState.turnsUsed = 2;
        gameState.turnsAllowed = 50;
        settings.dataPath = "c:\\screens\\nowhere\\";
        drawPlayScreen();
    }
    void TearDown() override { keepColourAreas(false); }
    TestHost host;
};

TEST_F(ColourAidOnThePlayScreen, EachCellHasItsMarkInItsMiddleAndTheCellUnderTheBlockInItsCorner) {
    const std::vector<MarkRect> marks = layoutColourMarks(colourAreas());
    const ColourArea block{45 * 4 + 11, 45 * 3 + 11, 45 * 4 + 34, 45 * 3 + 34, 10};
    size_t counted = 0;
    for (int column = 1; column <= boardSize; ++column) {
        for (int row = 1; row <= boardSize; ++row) {
            SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(column));
            const int x = 45 * column, y = 45 * row;
            const int colour = gameState.board.at(row, column);
            const ColourArea cell{x + 1, y + 1, x + 44, y + 44, static_cast<uint8_t>(colour)};
            std::vector<MarkRect> own = marksWithin(marks, cell);
            const bool under_block = row == 3 && column == 4;
            if (under_block) {
                // The block's own mark lies inside the cell as well.
                const std::vector<MarkRect> block_marks = marksWithin(marks, block);
                std::erase_if(own, [&](const MarkRect& m) {
                    return std::find(block_marks.begin(), block_marks.end(), m) != block_marks.end();
                });
            }
            counted += own.size();
            ASSERT_FALSE(own.empty());
            const Box b = boundsOf(own);
            if (under_block) {
                // One pixel a dot, a pixel in from the corner, clear of the block.
                EXPECT_EQ(b.x1, x + 2);
                EXPECT_EQ(b.y1, y + 2);
                EXPECT_LT(b.x2, block.x1 - 1);
                EXPECT_LT(b.y2, block.y1 - 1);
                EXPECT_EQ(shapeOf(own), shapeOf(markOf(colour, 12)));
            } else {
                // Two pixels a dot (14x14), in the middle of the 44x44 inside.
                EXPECT_EQ(b.x1, x + 1 + 15);
                EXPECT_EQ(b.y1, y + 1 + 15);
                EXPECT_LE(b.x2, x + 1 + 15 + 13);
                EXPECT_LE(b.y2, y + 1 + 15 + 13);
                EXPECT_EQ(shapeOf(own), shapeOf(markOf(colour, 44)));
            }
        }
    }
    // The block's mark: its colour's, in its middle.
    const std::vector<MarkRect> block_marks = marksWithin(marks, block);
    EXPECT_EQ(shapeOf(block_marks), shapeOf(markOf(10, 44)));
    const Box b = boundsOf(block_marks);
    EXPECT_EQ(b.x1, block.x1 + 5);
    EXPECT_EQ(b.y1, block.y1 + 5);
    EXPECT_EQ(counted + block_marks.size(), marks.size());  // no mark outside the areas
}

TEST_F(ColourAidOnThePlayScreen, NoMarksOnceTheBoardIsGone) {
    clearScreen();
    EXPECT_TRUE(layoutColourMarks(colourAreas()).empty());
}

TEST(ColourAid, SmallAreasGetSmallMarksOrNone) {
    EXPECT_EQ(boundsOf(markOf(5, 17)).x1, 100 + 5);  // too small for 2x2 dots: one pixel each, in the middle
    EXPECT_EQ(shapeOf(markOf(5, 17)), shapeOf(markOf(5, 12)));
    EXPECT_EQ(boundsOf(markOf(5, 18)).x1, 100 + 2);  // 14 pixels and two free all round
    EXPECT_EQ(boundsOf(markOf(5, 20)).x1, 100 + 3);
    EXPECT_FALSE(markOf(5, 7).empty());
    EXPECT_TRUE(markOf(5, 6).empty());
    // An area whose middle and corner another covers gets no mark; the
    // covering one does.
    const std::vector<MarkRect> hidden = layoutColourMarks({{100, 100, 143, 143, 3}, {100, 100, 143, 143 - 10, 12}});
    EXPECT_EQ(shapeOf(hidden), shapeOf(markOf(12, 44)));
}

}  // namespace
