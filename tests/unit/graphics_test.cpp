// The graphics device: exact pixels of lines, rectangles, bars and fills,
// clipping at any coordinates, both fonts of graphics text and the text
// cells' font, the drawing defaults, and a test screen written as a PNG to
// look at.

#include "machine/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hosts/native/png_file.h"
#include "machine/cp437.h"
#include "machine/fonts.h"
#include "machine/machine.h"
#include "machine/screen_image.h"
#include "unit/test_host.h"

namespace {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

// Every pixel that is not black.
Points litPixels() {
    Points lit;
    const uint8_t* pixels = framebufferPixels();
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (pixels[y * screenWidth + x] != 0) lit.insert({x, y});
    return lit;
}

int countColour(int colour) {
    int count = 0;
    const uint8_t* pixels = framebufferPixels();
    for (int i = 0; i < screenWidth * screenHeight; ++i) count += pixels[i] == colour;
    return count;
}

std::vector<uint8_t> snapshot() {
    return std::vector<uint8_t>(framebufferPixels(), framebufferPixels() + screenWidth * screenHeight);
}

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { initGraphics(); }
    TestHost host;
};

TEST_F(GraphicsTest, LinesIncludeBothEndsAndFollowTheNearestPixels) {
    struct Case {
        int x1, y1, x2, y2;
        Points expected;
    };
    const Case cases[] = {
        {10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
        {7, 3, 7, 0, {{7, 0}, {7, 1}, {7, 2}, {7, 3}}},
        {5, 5, 8, 8, {{5, 5}, {6, 6}, {7, 7}, {8, 8}}},
        {8, 5, 5, 8, {{8, 5}, {7, 6}, {6, 7}, {5, 8}}},
        // Shallow: y steps at the half-way points.
        {10, 10, 13, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}},
        {13, 12, 10, 10, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}},
        // Steep.
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {1, 3, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {20, 20, 20, 20, {{20, 20}}},
    };
    for (const Case& c : cases) {
        clearScreen();
        setColour(12);
        drawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(litPixels(), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(countColour(12), static_cast<int>(c.expected.size()));
    }
}

TEST_F(GraphicsTest, LinesOverwriteWhatIsThereEvenInBlack) {
    setFillStyle(solidFill, 3);
    fillBar(0, 0, 20, 20);
    setColour(0);
    drawLine(0, 5, 20, 5);
    for (int x = 0; x <= 20; ++x) EXPECT_EQ(pixelAt(x, 5), 0);
    EXPECT_EQ(pixelAt(0, 4), 3);
    EXPECT_EQ(pixelAt(0, 6), 3);
    EXPECT_EQ(countColour(3), 21 * 21 - 21);
}

TEST_F(GraphicsTest, RectangleDrawsItsFourEdgesAndLeavesItsInside) {
    const int corners[][4] = {{100, 50, 110, 60}, {110, 60, 100, 50}, {110, 50, 100, 60}, {100, 60, 110, 50}};
    for (const auto& c : corners) {
        clearScreen();
        setFillStyle(solidFill, 2);
        fillBar(95, 45, 115, 65);
        setColour(14);
        drawRectangle(c[0], c[1], c[2], c[3]);
        for (int i = 100; i <= 110; ++i) {
            EXPECT_EQ(pixelAt(i, 50), 14);
            EXPECT_EQ(pixelAt(i, 60), 14);
            EXPECT_EQ(pixelAt(100, i - 50), 14);
            EXPECT_EQ(pixelAt(110, i - 50), 14);
        }
        EXPECT_EQ(countColour(14), 40);
        for (int y = 51; y <= 59; ++y)
            for (int x = 101; x <= 109; ++x) ASSERT_EQ(pixelAt(x, y), 2) << x << "," << y;
        EXPECT_EQ(pixelAt(99, 50), 2);
        EXPECT_EQ(pixelAt(111, 60), 2);
    }
}

TEST_F(GraphicsTest, BarCoversBothCornersGivenInAnyOrder) {
    const int corners[][4] = {{20, 30, 25, 33}, {25, 33, 20, 30}, {25, 30, 20, 33}, {20, 33, 25, 30}};
    Points expected;
    for (int y = 30; y <= 33; ++y)
        for (int x = 20; x <= 25; ++x) expected.insert({x, y});
    for (const auto& c : corners) {
        clearScreen();
        setFillStyle(solidFill, 5);
        fillBar(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(litPixels(), expected) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
        EXPECT_EQ(countColour(5), 24);
    }
}

TEST_F(GraphicsTest, InterleaveFillColoursEveryOtherPixelAndBlacksTheRest) {
    // Over a white background, so that the black half shows.
    setFillStyle(solidFill, 15);
    fillBar(0, 0, 40, 40);
    setFillStyle(interleaveFill, 4);
    fillBar(11, 3, 30, 20);  // odd corners: the pattern belongs to the screen
    for (int y = 3; y <= 20; ++y)
        for (int x = 11; x <= 30; ++x) ASSERT_EQ(pixelAt(x, y), (x + y) % 2 == 0 ? 4 : 0) << x << "," << y;
    EXPECT_EQ(pixelAt(10, 3), 15);
    EXPECT_EQ(pixelAt(31, 20), 15);
    EXPECT_EQ(pixelAt(11, 2), 15);
    EXPECT_EQ(pixelAt(11, 21), 15);

    // The same bar solid covers every pixel.
    setFillStyle(solidFill, 4);
    fillBar(11, 3, 30, 20);
    EXPECT_EQ(countColour(4), 20 * 18);
    EXPECT_EQ(countColour(0), screenWidth * screenHeight - 41 * 41);
}

TEST_F(GraphicsTest, BarsClipToTheScreenWhateverTheCoordinates) {
    struct Case {
        int x1, y1, x2, y2;
        int left, top, right, bottom;  // the expected visible part; right < left when none
    };
    const Case cases[] = {
        {-10, -10, 5, 5, 0, 0, 5, 5},
        {630, 470, 700, 500, 630, 470, 639, 479},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 639, 479},
        {INT_MAX, INT_MAX, INT_MIN, 100, 0, 100, 639, 479},
        {700, 0, 800, 10, 1, 0, 0, 0},
        {INT_MIN, 0, -1, 479, 1, 0, 0, 0},
        {0, 480, 639, INT_MAX, 1, 0, 0, 0},
        {639, 479, 639, 479, 639, 479, 639, 479},
    };
    for (int pattern : {solidFill, interleaveFill}) {
        for (const Case& c : cases) {
            clearScreen();
            setFillStyle(pattern, 7);
            fillBar(c.x1, c.y1, c.x2, c.y2);
            int expected = 0;
            if (c.right >= c.left) {
                for (int y = c.top; y <= c.bottom; ++y)
                    for (int x = c.left; x <= c.right; ++x)
                        if (pattern == solidFill || (x + y) % 2 == 0) ++expected;
                EXPECT_EQ(pixelAt(c.left, c.top) != 0, pattern == solidFill || (c.left + c.top) % 2 == 0);
            }
            EXPECT_EQ(countColour(7), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        }
    }
}

TEST_F(GraphicsTest, LinesClipToTheScreenAndKeepTheirCourse) {
    setColour(15);
    drawLine(INT_MIN, 0, INT_MAX, 0);
    EXPECT_EQ(countColour(15), 640);

    clearScreen();
    drawLine(0, INT_MAX, 0, INT_MIN);
    EXPECT_EQ(countColour(15), 480);

    clearScreen();
    drawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    Points diagonal;
    for (int i = 0; i < 480; ++i) diagonal.insert({i, i});
    EXPECT_EQ(litPixels(), diagonal);

    clearScreen();
    drawLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX);  // the other diagonal, through (-1, 0) and (0, -1)
    EXPECT_LE(countColour(15), 480);
    for (const Point& p : litPixels()) EXPECT_LE(std::abs(p.first + p.second), 1) << p.first << "," << p.second;

    // Slope 1/2 from far off the top-left: the visible pixels are those the
    // whole line would have, y = -100 + round((x + 300) / 2) with halves up.
    clearScreen();
    drawLine(-300, -100, 900, 500);
    Points expected;
    for (int x = 0; x < 640; ++x) expected.insert({x, -100 + (x + 301) / 2});
    EXPECT_EQ(litPixels(), expected);

    // Wholly off the screen.
    clearScreen();
    drawLine(-100, 10, -1, 500);
    drawLine(640, 0, INT_MAX, 479);
    drawLine(0, -1, 639, -1);
    drawLine(INT_MIN, INT_MIN, INT_MIN, INT_MAX);
    EXPECT_EQ(countColour(15), 0);

    // A corner clipped off.
    clearScreen();
    drawLine(-5, -5, 5, 5);
    Points corner;
    for (int i = 0; i <= 5; ++i) corner.insert({i, i});
    EXPECT_EQ(litPixels(), corner);
}

TEST_F(GraphicsTest, RectanglesAndPixelsClipToTheScreen) {
    setColour(9);
    drawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(countColour(9), 0);

    drawRectangle(-10, -10, 10, 10);  // only the right and bottom edges show
    EXPECT_EQ(countColour(9), 21);
    EXPECT_EQ(pixelAt(10, 0), 9);
    EXPECT_EQ(pixelAt(0, 10), 9);
    EXPECT_EQ(pixelAt(10, 10), 9);

    clearScreen();
    const int offScreen[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    for (const auto& p : offScreen) putPixel(p[0], p[1], 15);
    EXPECT_EQ(countColour(0), screenWidth * screenHeight);
    putPixel(639, 479, 15);
    putPixel(0, 0, 15);
    EXPECT_EQ(litPixels(), (Points{{0, 0}, {639, 479}}));
    EXPECT_EQ(pixelAt(-1, 0), -1);
    EXPECT_EQ(pixelAt(0, 480), -1);
}

TEST_F(GraphicsTest, ColoursOutsideTheSixteenUseTheirLowFourBits) {
    struct Case {
        int given, drawn;
    };
    const Case cases[] = {{16, 0},  {17, 1},      {-1, 15},      {255, 15}, {31, 15},
                          {-16, 0}, {INT_MIN, 0}, {INT_MAX, 15}, {5, 5}};
    for (const Case& c : cases) {
        clearScreen();
        setFillStyle(solidFill, 8);  // a background that black shows on
        fillBar(0, 0, 30, 30);
        setColour(c.given);
        drawLine(1, 1, 10, 1);
        drawRectangle(1, 3, 10, 6);
        drawTextAt(12, 1, "\xDB");
        putPixel(1, 10, c.given);
        setFillStyle(solidFill, c.given);
        fillBar(1, 12, 4, 14);
        EXPECT_EQ(pixelAt(10, 1), c.drawn) << c.given;
        EXPECT_EQ(pixelAt(10, 6), c.drawn) << c.given;
        EXPECT_EQ(pixelAt(19, 8), c.drawn) << c.given;
        EXPECT_EQ(pixelAt(1, 10), c.drawn) << c.given;
        EXPECT_EQ(pixelAt(4, 14), c.drawn) << c.given;
        const int drawnCount = 10 + 24 + 64 + 1 + 12;  // line, rectangle, block, pixel, bar
        const int expectedOfColour =
            c.drawn == 8 ? 31 * 31 : (c.drawn == 0 ? screenWidth * screenHeight - 31 * 31 + drawnCount : drawnCount);
        EXPECT_EQ(countColour(c.drawn), expectedOfColour) << c.given;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 31; x < screenWidth; ++x) ASSERT_EQ(pixelAt(x, y), 0);
    }
}

TEST_F(GraphicsTest, BitmapTextPaintsOnlyItsGlyphPixels) {
    setFillStyle(solidFill, 2);
    fillBar(90, 190, 140, 220);
    setColour(9);
    drawTextAt(100, 200, "\xDB A");
    for (int y = 190; y <= 220; ++y) {
        for (int x = 90; x <= 140; ++x) {
            int expected = 2;
            if (x >= 100 && x < 108 && y >= 200 && y < 208) expected = 9;  // the full block
            if (x >= 116 && x < 124 && y >= 200 && y < 208) {
                const uint8_t row = bitmapGlyph('A')[y - 200];
                if (row & (0x80 >> (x - 116))) expected = 9;
            }
            ASSERT_EQ(pixelAt(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(GraphicsTest, BitmapTextScalesByWholePixels) {
    struct Case {
        int size, cell;
    };
    const Case cases[] = {{0, 8}, {1, 8}, {2, 16}, {3, 24}, {-4, 8}, {1000, 80}};
    for (const Case& c : cases) {
        clearScreen();
        setColour(15);
        setTextStyle(bitmapFont, horizontalText, c.size);
        drawText("\xDB\xDF");  // a full block, then an upper half block
        EXPECT_EQ(countColour(15), c.cell * c.cell + c.cell * c.cell / 2) << c.size;
        EXPECT_EQ(pixelAt(c.cell - 1, c.cell - 1), 15);
        EXPECT_EQ(pixelAt(c.cell, c.cell / 2 - 1), 15);
        EXPECT_EQ(pixelAt(c.cell, c.cell / 2), 0);
        EXPECT_EQ(pixelAt(2 * c.cell, 0), 0);
    }
}

TEST_F(GraphicsTest, TextPartlyOrWhollyOffTheScreenIsClipped) {
    setColour(15);
    drawTextAt(636, 476, "\xDB\xDB");
    EXPECT_EQ(countColour(15), 16);
    drawTextAt(-4, -4, "\xDB");
    EXPECT_EQ(countColour(15), 32);
    EXPECT_EQ(pixelAt(3, 3), 15);
    EXPECT_EQ(pixelAt(4, 0), 0);

    clearScreen();
    for (int font : {bitmapFont, strokedFont}) {
        setTextStyle(font, horizontalText, 10);
        drawTextAt(INT_MAX - 3, INT_MAX - 3, "Varnastelle \xDB");
        drawTextAt(INT_MIN, INT_MIN, "Varnastelle \xDB");
        drawTextAt(INT_MIN, 100, std::string(300, '\xDB'));
        drawTextAt(100, INT_MIN, "Varnastelle");
    }
    EXPECT_EQ(countColour(0), screenWidth * screenHeight);
}

TEST_F(GraphicsTest, DrawTextMovesThePositionByTheTextsWidth) {
    for (int font : {bitmapFont, strokedFont}) {
        for (int size : {1, 2, 5}) {
            clearScreen();
            setColour(15);
            setTextStyle(font, horizontalText, size);
            drawText("Ho");
            drawText("le, 7!");
            const auto joinedInTwo = snapshot();
            clearScreen();
            drawTextAt(0, 0, "Hole, 7!");
            EXPECT_EQ(snapshot(), joinedInTwo) << "font " << font << " size " << size;
            EXPECT_GT(countColour(15), 0);
        }
    }
    // The bitmap font moves 8 pixels a character: "ABC" then a block at x 24.
    setTextStyle(bitmapFont, horizontalText, 1);
    clearScreen();
    drawText("ABC");
    drawText("\xDB");
    EXPECT_EQ(pixelAt(24, 0), 15);
    EXPECT_EQ(pixelAt(31, 7), 15);
    EXPECT_EQ(pixelAt(32, 0), 0);
    // Clearing puts the position back at the top-left.
    clearScreen();
    drawText("\xDB");
    EXPECT_EQ(pixelAt(0, 0), 15);
    EXPECT_EQ(countColour(15), 64);
}

TEST_F(GraphicsTest, StrokedTextAtSizeFiveKeepsToItsLine) {
    setTextStyle(strokedFont, horizontalText, 5);
    setColour(15);
    drawTextAt(1, 40, "H");
    int top = screenHeight, bottom = -1;
    for (const Point& p : litPixels()) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
    }
    EXPECT_EQ(top, 40);
    EXPECT_GE(bottom - top + 1, 14);  // a capital is 14 to 16 pixels tall
    EXPECT_LE(bottom - top + 1, 16);

    // Every glyph, descenders included, stays within the 20 pixels from its
    // line's top, so lines at y 40 and 60 never touch.
    std::string everything;
    for (int c = 32; c < 127; ++c) everything += static_cast<char>(c);
    for (std::size_t from = 0; from < everything.size(); from += 40) {
        clearScreen();
        drawTextAt(1, 40, everything.substr(from, 40));
        for (const Point& p : litPixels()) {
            ASSERT_GE(p.second, 40) << everything.substr(from, 40);
            ASSERT_LT(p.second, 60) << everything.substr(from, 40);
        }
    }
}

TEST_F(GraphicsTest, StrokedTextPaintsOnlyItsStrokes) {
    setFillStyle(solidFill, 2);
    fillBar(0, 0, 100, 60);
    setTextStyle(strokedFont, horizontalText, 5);
    setColour(14);
    drawTextAt(10, 10, "O");
    EXPECT_GT(countColour(14), 30);
    EXPECT_EQ(countColour(14) + countColour(2), 101 * 61);
    EXPECT_EQ(pixelAt(14, 17), 2);   // inside the O
    EXPECT_EQ(pixelAt(10, 17), 14);  // its left side
}

TEST_F(GraphicsTest, GraphicsModeBringsBackEveryDefault) {
    setColour(4);
    setFillStyle(interleaveFill, 2);
    setTextStyle(strokedFont, horizontalText, 5);
    drawText("Varnastelle");
    setGraphicsMode(vgaHighMode);
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(countColour(0), screenWidth * screenHeight);

    fillBar(0, 0, 3, 3);  // solid, in white
    EXPECT_EQ(countColour(15), 16);
    drawLine(0, 20, 9, 20);  // white
    EXPECT_EQ(pixelAt(9, 20), 15);
    drawText("\xDB");  // font 0 at size 1, at (0, 0)
    EXPECT_EQ(countColour(15), 64 + 10);
    EXPECT_EQ(pixelAt(8, 0), 0);
}

TEST_F(GraphicsTest, ClearingKeepsTheFillStyleAndModesSwitch) {
    EXPECT_EQ(initGraphics(), vgaHighMode);
    setFillStyle(interleaveFill, 6);
    fillBar(0, 0, 10, 10);
    clearViewport();
    EXPECT_EQ(countColour(0), screenWidth * screenHeight);
    fillBar(0, 0, 1, 0);
    EXPECT_EQ(pixelAt(0, 0), 6);
    EXPECT_EQ(pixelAt(1, 0), 0);

    const unsigned long before = screenRevision();
    restoreTextMode();
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_GT(screenRevision(), before);
    setGraphicsMode(vgaHighMode);
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(countColour(0), screenWidth * screenHeight);  // the picture was not kept

    const unsigned long beforeBar = screenRevision();
    fillBar(5, 5, 6, 6);
    EXPECT_GT(screenRevision(), beforeBar);
}

TEST(BitmapFont, SpecialCharactersHaveTheirShapes) {
    const uint8_t* full = bitmapGlyph(219);
    const uint8_t* lower = bitmapGlyph(220);
    const uint8_t* upper = bitmapGlyph(223);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(full[row], 0xFF);
        EXPECT_EQ(lower[row], row >= 4 ? 0xFF : 0x00);
        EXPECT_EQ(upper[row], row < 4 ? 0xFF : 0x00);
    }
    // The down arrow is the up arrow upside down, the left arrow the right
    // arrow mirrored (within the seven columns glyphs use).
    auto mirrored = [](uint8_t bits) {
        uint8_t out = 0;
        for (int column = 0; column < 7; ++column)
            if (bits & (0x80 >> column)) out = static_cast<uint8_t>(out | (0x80 >> (6 - column)));
        return out;
    };
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(bitmapGlyph(24)[row], bitmapGlyph(25)[6 - row]) << row;
        EXPECT_EQ(bitmapGlyph(27)[row], mirrored(bitmapGlyph(26)[row])) << row;
    }
    EXPECT_EQ(bitmapGlyph(24)[0] & 0x80, 0);  // an arrow's point is narrower than its head
    EXPECT_NE(bitmapGlyph(24)[2] & 0x80, 0);
}

// The two bitmap fonts of the PC character set: the 8x8 one of graphics text
// and the 8x16 one of the text-mode cells.
struct CharacterSetFont {
    const char* name;
    int height;
    const uint8_t* (*glyph)(uint8_t);
    std::vector<uint8_t> hollowBox;  // what a character without a drawing shows
};

template <std::size_t Height>
std::vector<uint8_t> asRows(const std::array<uint8_t, Height>& rows) {
    return std::vector<uint8_t>(rows.begin(), rows.end());
}

const CharacterSetFont characterSetFonts[] = {
    {"8x8", 8, bitmapGlyph, asRows(hollowBox<8>())},
    {"8x16", 16, textCellGlyph, asRows(hollowBox<16>())},
};

std::vector<uint8_t> shapeOf(const CharacterSetFont& font, int character) {
    const uint8_t* rows = font.glyph(static_cast<uint8_t>(character));
    return std::vector<uint8_t>(rows, rows + font.height);
}

// A glyph as rows of '#' and '.', for messages.
std::string drawing(const std::vector<uint8_t>& shape) {
    std::string text;
    for (uint8_t row : shape) {
        text += '\n';
        for (int column = 0; column < 8; ++column) text += (row & (0x80 >> column)) ? '#' : '.';
    }
    return text;
}

bool pixelSet(const std::vector<uint8_t>& shape, int row, int column) {
    return (shape[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
}

int lowestLitRow(const std::vector<uint8_t>& shape) {
    for (int row = static_cast<int>(shape.size()) - 1; row >= 0; --row)
        if (shape[static_cast<std::size_t>(row)] != 0) return row;
    return -1;
}

int highestLitRow(const std::vector<uint8_t>& shape) {
    for (int row = 0; row < static_cast<int>(shape.size()); ++row)
        if (shape[static_cast<std::size_t>(row)] != 0) return row;
    return -1;
}

// Rows of a glyph cut to the box around its pixels, as '#'/'.' text.
std::vector<std::string> cropped(const std::vector<uint8_t>& shape) {
    int top = highestLitRow(shape), bottom = lowestLitRow(shape), left = 8, right = -1;
    for (int row = top; row >= 0 && row <= bottom; ++row)
        for (int column = 0; column < 8; ++column)
            if (pixelSet(shape, row, column)) left = std::min(left, column), right = std::max(right, column);
    std::vector<std::string> rows;
    for (int row = top; row >= 0 && row <= bottom; ++row) {
        std::string text;
        for (int column = left; column <= right; ++column) text += pixelSet(shape, row, column) ? '#' : '.';
        rows.push_back(text);
    }
    return rows;
}

TEST(CharacterSetFonts, EveryCharacterHasADrawingOfItsOwn) {
    // The code page repeats one shape only: 0 (null), 32 (space) and 255
    // (no-break space) all show as a blank. Every other character has a
    // glyph unlike any other.
    const std::set<int> blanks = {0, 32, 255};
    for (const CharacterSetFont& font : characterSetFonts) {
        int boxPixels = 0;  // a character left without a drawing would be seen
        for (uint8_t row : font.hollowBox) boxPixels += __builtin_popcount(row);
        EXPECT_GT(boxPixels, 2 * font.height) << font.name;
        std::map<std::vector<uint8_t>, int> firstWithShape;
        for (int c = 0; c < 256; ++c) {
            const std::vector<uint8_t> shape = shapeOf(font, c);
            EXPECT_NE(shape, font.hollowBox) << font.name << ": character " << c << " has no drawing";
            if (blanks.count(c)) {
                EXPECT_EQ(shape, std::vector<uint8_t>(static_cast<std::size_t>(font.height), 0))
                    << font.name << ": character " << c << " is not blank" << drawing(shape);
                continue;
            }
            EXPECT_NE(lowestLitRow(shape), -1) << font.name << ": character " << c << " is blank";
            const auto [seen, fresh] = firstWithShape.emplace(shape, c);
            EXPECT_TRUE(fresh) << font.name << ": character " << c << " looks like " << seen->second << drawing(shape);
        }
    }
}

TEST(CharacterSetFonts, LettersAndDigitsKeepToTheirRowsAndColumns) {
    struct Case {
        const char* characters;
        int top8, bottom8;    // rows of the 8x8 font
        int top16, bottom16;  // rows of the 8x16 font
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789bdfhikl", 0, 6, 2, 11},  // capitals, digits, ascenders
        {"Q", 0, 6, 2, 13},                                           // its tail goes below the line in 8x16
        {"acemnorsuvwxz", 2, 6, 5, 11},                               // the x-height
        {"gpqy", 2, 7, 5, 14},                                        // descenders
        {"j", 0, 7, 2, 14},
    };
    for (const Case& c : cases) {
        for (const char* p = c.characters; *p != '\0'; ++p) {
            for (const CharacterSetFont& font : characterSetFonts) {
                const std::vector<uint8_t> shape = shapeOf(font, static_cast<uint8_t>(*p));
                const bool tall = font.height == 16;
                EXPECT_EQ(highestLitRow(shape), tall ? c.top16 : c.top8) << font.name << " '" << *p << "'";
                EXPECT_EQ(lowestLitRow(shape), tall ? c.bottom16 : c.bottom8) << font.name << " '" << *p << "'";
            }
        }
    }
    // The rightmost column stays clear, so that the letters of a word do not
    // touch: plain and accented letters and the digits.
    std::vector<int> letters;
    for (int c = '0'; c <= 'z'; ++c)
        if (std::isalnum(c)) letters.push_back(c);
    for (int c = 128; c <= 154; ++c) letters.push_back(c);
    for (int c = 160; c <= 165; ++c) letters.push_back(c);
    for (const CharacterSetFont& font : characterSetFonts) {
        for (int c : letters) {
            const std::vector<uint8_t> shape = shapeOf(font, c);
            for (int row = 0; row < font.height; ++row)
                EXPECT_FALSE(pixelSet(shape, row, 7)) << font.name << ": character " << c << drawing(shape);
        }
    }
}

TEST(CharacterSetFonts, AccentedLettersAreTheirPlainLettersWithAMark) {
    // The letter's body is the plain letter's, row for row (the lower case
    // from the x-height down, the C its whole height); the mark is what the
    // code page's letter adds above or below.
    struct Case {
        int accented;
        char plain;
        bool inTheSmallFont;  // the 8x8 a with a ring uses the a's top row for the ring
    };
    const Case cases[] = {
        {129, 'u', true},  {130, 'e', true}, {131, 'a', true}, {132, 'a', true}, {133, 'a', true},
        {134, 'a', false}, {135, 'c', true}, {136, 'e', true}, {137, 'e', true}, {138, 'e', true},
        {139, 'i', true},  {140, 'i', true}, {141, 'i', true}, {147, 'o', true}, {148, 'o', true},
        {149, 'o', true},  {150, 'u', true}, {151, 'u', true}, {152, 'y', true}, {160, 'a', true},
        {161, 'i', true},  {162, 'o', true}, {163, 'u', true}, {164, 'n', true}, {128, 'C', true},
    };
    for (const Case& c : cases) {
        for (const CharacterSetFont& font : characterSetFonts) {
            if (font.height == 8 && !c.inTheSmallFont) continue;
            const bool capital = c.plain == 'C';
            const int first = font.height == 8 ? (capital ? 0 : 2) : (capital ? 2 : 5);
            const int last = font.height == 8 ? (c.plain == 'y' ? 7 : 6) : (c.plain == 'y' ? 14 : 11);
            const std::vector<uint8_t> accented = shapeOf(font, c.accented);
            const std::vector<uint8_t> plain = shapeOf(font, c.plain);
            for (int row = first; row <= last; ++row)
                EXPECT_EQ(accented[static_cast<std::size_t>(row)], plain[static_cast<std::size_t>(row)])
                    << font.name << ": character " << c.accented << " row " << row << drawing(accented)
                    << drawing(plain);
            EXPECT_NE(accented, plain) << font.name << ": character " << c.accented << " has no mark";
        }
    }
}

TEST(CharacterSetFonts, PairedSignsAreEachOthersMirrorImages) {
    enum Turn { leftToRight, upsideDown, halfTurn };
    struct Case {
        int first, second;
        Turn turn;
    };
    const Case cases[] = {
        {16, 17, leftToRight},    // triangles
        {26, 27, leftToRight},    // arrows
        {40, 41, leftToRight},    // ( )
        {60, 62, leftToRight},    // < >
        {91, 93, leftToRight},    // [ ]
        {123, 125, leftToRight},  // { }
        {47, 92, leftToRight},    // slash and backslash
        {169, 170, leftToRight},  // the two not signs
        {174, 175, leftToRight},  // guillemets
        {242, 243, leftToRight},  // greater and less than or equal
        {221, 222, leftToRight},  // left and right half blocks
        {180, 195, leftToRight}, {185, 204, leftToRight}, {191, 218, leftToRight}, {217, 192, leftToRight},
        {187, 201, leftToRight}, {188, 200, leftToRight}, {181, 198, leftToRight}, {182, 199, leftToRight},
        {183, 214, leftToRight}, {184, 213, leftToRight}, {189, 211, leftToRight}, {190, 212, leftToRight},
        {24, 25, upsideDown},    // arrows
        {30, 31, upsideDown},    // triangles
        {220, 223, upsideDown},  // lower and upper half blocks
        {244, 245, halfTurn},    // the two halves of the integral sign
    };
    for (const Case& c : cases) {
        for (const CharacterSetFont& font : characterSetFonts) {
            std::vector<std::string> turned = cropped(shapeOf(font, c.first));
            if (c.turn != upsideDown)
                for (std::string& row : turned) std::reverse(row.begin(), row.end());
            if (c.turn != leftToRight) std::reverse(turned.begin(), turned.end());
            EXPECT_EQ(turned, cropped(shapeOf(font, c.second)))
                << font.name << ": " << c.first << " and " << c.second << drawing(shapeOf(font, c.first))
                << drawing(shapeOf(font, c.second));
        }
    }
}

TEST(CharacterSetFonts, BoxDrawingLinesMeetTheirNeighboursAtTheCellEdges) {
    // Which lines leave the cell at its top, bottom, left and right edge:
    // 0 none, 1 a single line, 2 a double line, from the Unicode name of
    // the box-drawing character each code stands for.
    struct Case {
        char32_t code_point;
        const char* up_down_left_right;
    };
    const Case cases[] = {
        {U'\u2502', "1100"}, {U'\u2524', "1110"}, {U'\u2561', "1120"}, {U'\u2562', "2210"}, {U'\u2556', "0210"},
        {U'\u2555', "0120"}, {U'\u2563', "2220"}, {U'\u2551', "2200"}, {U'\u2557', "0220"}, {U'\u255D', "2020"},
        {U'\u255C', "2010"}, {U'\u255B', "1020"}, {U'\u2510', "0110"}, {U'\u2514', "1001"}, {U'\u2534', "1011"},
        {U'\u252C', "0111"}, {U'\u251C', "1101"}, {U'\u2500', "0011"}, {U'\u253C', "1111"}, {U'\u255E', "1102"},
        {U'\u255F', "2201"}, {U'\u255A', "2002"}, {U'\u2554', "0202"}, {U'\u2569', "2022"}, {U'\u2566', "0222"},
        {U'\u2560', "2202"}, {U'\u2550', "0022"}, {U'\u256C', "2222"}, {U'\u2567', "1022"}, {U'\u2568', "2011"},
        {U'\u2564', "0122"}, {U'\u2565', "0211"}, {U'\u2559', "2001"}, {U'\u2558', "1002"}, {U'\u2552', "0102"},
        {U'\u2553', "0201"}, {U'\u256B', "2211"}, {U'\u256A', "1122"}, {U'\u2518', "1010"}, {U'\u250C', "0101"},
    };
    // An upright line crosses the top and bottom rows at columns 3-4
    // (single) or 2 and 5 (double); a line across crosses the side columns
    // at the rows of row 3 of the 8x8 cell (single) or of rows 2 and 4
    // (double), doubled in the 8x16 cell.
    const uint8_t uprightBits[3] = {0x00, 0x18, 0x24};
    for (const Case& c : cases) {
        const std::optional<uint8_t> code = unicodeToCp437(c.code_point);
        ASSERT_TRUE(code.has_value()) << std::hex << static_cast<uint32_t>(c.code_point);
        for (const CharacterSetFont& font : characterSetFonts) {
            const std::vector<uint8_t> shape = shapeOf(font, *code);
            const int scale = font.height / 8;
            const std::string message =
                std::string(font.name) + ": character " + std::to_string(*code) + drawing(shape);
            EXPECT_EQ(shape.front(), uprightBits[c.up_down_left_right[0] - '0']) << message;
            EXPECT_EQ(shape.back(), uprightBits[c.up_down_left_right[1] - '0']) << message;
            for (int side = 0; side < 2; ++side) {
                const int kind = c.up_down_left_right[2 + side] - '0';
                std::set<int> expected, lit;
                for (int row8 : kind == 1   ? std::vector<int>{3}
                                : kind == 2 ? std::vector<int>{2, 4}
                                            : std::vector<int>{})
                    for (int i = 0; i < scale; ++i) expected.insert(row8 * scale + i);
                for (int row = 0; row < font.height; ++row)
                    if (pixelSet(shape, row, side == 0 ? 0 : 7)) lit.insert(row);
                EXPECT_EQ(lit, expected) << message << "\n" << (side == 0 ? "left" : "right") << " edge";
            }
        }
    }
    // The text cells draw the lines and blocks exactly as graphics text
    // does, each row twice, so that both screens look alike.
    for (int c = 179; c <= 223; ++c)
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ(textCellGlyph(static_cast<uint8_t>(c))[row], bitmapGlyph(static_cast<uint8_t>(c))[row / 2])
                << "character " << c << " row " << row;
    // The halves of the integral sign join in a single line's stem.
    for (const CharacterSetFont& font : characterSetFonts) {
        EXPECT_EQ(shapeOf(font, 244).back(), 0x18) << font.name;
        EXPECT_EQ(shapeOf(font, 245).front(), 0x18) << font.name;
    }
}

TEST(CharacterSetFonts, BlocksFillTheirPartOfTheCellAndShadesTheirShare) {
    for (const CharacterSetFont& font : characterSetFonts) {
        const int half = font.height / 2;
        for (int row = 0; row < font.height; ++row) {
            const auto at = [&](int c) { return font.glyph(static_cast<uint8_t>(c))[row]; };
            EXPECT_EQ(at(219), 0xFF) << font.name << " full block, row " << row;
            EXPECT_EQ(at(220), row >= half ? 0xFF : 0x00) << font.name << " lower half, row " << row;
            EXPECT_EQ(at(223), row < half ? 0xFF : 0x00) << font.name << " upper half, row " << row;
            EXPECT_EQ(at(221), 0xF0) << font.name << " left half, row " << row;
            EXPECT_EQ(at(222), 0x0F) << font.name << " right half, row " << row;
            // Light, medium and dark shade: a quarter, half and three
            // quarters of every row, so that they shade evenly.
            EXPECT_EQ(__builtin_popcount(at(176)), 2) << font.name << " row " << row;
            EXPECT_EQ(__builtin_popcount(at(177)), 4) << font.name << " row " << row;
            EXPECT_EQ(__builtin_popcount(at(178)), 6) << font.name << " row " << row;
            if (row > 0) {  // and never two rows alike in a column, which would show as stripes
                const uint8_t above = font.glyph(177)[row - 1];
                EXPECT_EQ(at(177) & above, 0) << font.name << " medium shade, row " << row;
            }
        }
    }
}

TEST(TextFont, InverseBulletAndCircleAreTheirPlainGlyphsReversed) {
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(textCellGlyph(8)[row], static_cast<uint8_t>(~textCellGlyph(7)[row])) << row;
        EXPECT_EQ(textCellGlyph(10)[row], static_cast<uint8_t>(~textCellGlyph(9)[row])) << row;
    }
}

// A screen of every colour and both fonts, to look at.
TEST_F(GraphicsTest, TestScreenPicture) {
    for (int colour = 0; colour < 16; ++colour) {
        setFillStyle(solidFill, colour);
        fillBar(colour * 40, 0, colour * 40 + 39, 23);
        setFillStyle(interleaveFill, colour);
        fillBar(colour * 40, 24, colour * 40 + 39, 35);
        setColour(colour == 0 ? 8 : 0);
        drawRectangle(colour * 40, 0, colour * 40 + 39, 35);
    }
    setColour(15);
    for (int c = 0; c < 256; ++c) {
        setColour(c >= 32 && c < 127 ? 15 : 14);
        drawTextAt(8 + (c % 32) * 12, 44 + (c / 32) * 12, std::string(1, static_cast<char>(c)));
    }
    setColour(10);
    drawTextAt(8, 146, "The quick brown fox jumps over the lazy dog. 0123456789 \x18\x19\x1A\x1B \xE0 \xDB\xDC\xDF");
    setColour(15);
    setTextStyle(bitmapFont, horizontalText, 2);
    drawTextAt(8, 160, "Varnastelle, size 2");
    setTextStyle(bitmapFont, horizontalText, 0);
    setColour(11);
    drawTextAt(8, 182,
               "\xC9\xCD\xCB\xCD\xBB  \xDA\xC4\xC2\xC4\xBF  \xD5\xCD\xD1\xCD\xB8\xD6\xC4\xD2\xC4\xB7 \xB0\xB1\xB2");
    drawTextAt(8, 190, "\xCC\xCD\xCE\xCD\xB9  \xC3\xC4\xC5\xC4\xB4  \xC6\xCD\xD8\xCD\xB5\xC7\xC4\xD7\xC4\xB6");
    drawTextAt(8, 198, "\xC8\xCD\xCA\xCD\xBC  \xC0\xC4\xC1\xC4\xD9  \xD4\xCD\xCF\xCD\xBE\xD3\xC4\xD0\xC4\xBD");

    setTextStyle(strokedFont, horizontalText, 5);
    setColour(15);
    drawTextAt(1, 240, "Varnastelle, a colour puzzle.");
    setColour(9);
    drawTextAt(1, 260, "Written for the PC (640x480, 16 colours)");
    setColour(15);
    drawTextAt(1, 300, "Press any key to begin!");
    setColour(14);
    drawTextAt(1, 340, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    drawTextAt(1, 360, "abcdefghijklmnopqrstuvwxyz");
    drawTextAt(1, 380, ".,:;!?'\"-()/&+= <>*_#% ~");
    setTextStyle(strokedFont, horizontalText, 2);
    setColour(12);
    drawTextAt(1, 420, "Stroked font at size 2: Varnastelle 1.04");
    setTextStyle(strokedFont, horizontalText, 10);
    setColour(13);
    drawTextAt(330, 415, "Big 5!");

    ScreenImage image;
    renderScreen(image, false);
    std::string error;
    const std::string path = testOutputPath("graphics_test_screen.png");
    ASSERT_TRUE(writePng(path, image, &error)) << error;
}

}  // namespace
