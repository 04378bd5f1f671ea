// The play screen: board, cursor block and status panel, drawn over whatever
// the screen already shows.
#include "screens/play_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "hosts/native/png_file.h"
#include "machine/graphics.h"
#include "machine/machine.h"
#include "machine/screen_image.h"
#include "screens/int_to_text.h"
#include "screens/level_title.h"
#include "unit/screen_checks.h"
#include "unit/test_host.h"

namespace {

constexpr int untouched = 7;  // what the screen showed before the redraw

struct Pixel {
    int x, y, colour;
};

std::string pixelDifferences(const std::vector<Pixel>& pixels) {
    std::string differences;
    for (const Pixel& p : pixels) {
        const int got = pixelAt(p.x, p.y);
        if (got != p.colour)
            differences += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") is " + std::to_string(got) +
                           " not " + std::to_string(p.colour) + "; ";
    }
    return differences;
}

// The colours of one pixel column from row top to row top + length - 1, as
// hex digits.
std::string column(int x, int top, int length) {
    std::string digits;
    for (int y = top; y < top + length; ++y) digits += "0123456789ABCDEF"[pixelAt(x, y) & 15];
    return digits;
}

class PlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setGraphicsMode(vgaHighMode);
        setTextStyle(bitmapFont, horizontalText, 0);
        paintScreen(untouched);
        gameState.board.cells.fill(red);
        gameState.cursorRow = 8;
        gameState.cursorCol = 8;
        gameState.cursorColour = green;
        gameState.timeLimit = 10;
        gameState.movesLimit = 10;
        gameState.elapsedTicks = 0;
        gameState.movesMade = 0;
        gameState.score = 0;
        gameState.turnsUsed = 2;
        gameState.turnsAllowed = 50;
        // No picture here: a redraw that read it would end the program.
        settings.dataPath = "c:\\screens\\nowhere\\";
    }
    TestHost host;
};

TEST(IntToText, DecimalWithMinusSignAndNoPadding) {
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(7), "7");
    EXPECT_EQ(intToText(50), "50");
    EXPECT_EQ(intToText(-100), "-100");
    EXPECT_EQ(intToText(32767), "32767");
    EXPECT_EQ(intToText(-32768), "-32768");
    EXPECT_EQ(intToText(-2147483647 - 1), "-2147483648");
}

TEST_F(PlayScreenTest, CellsAreFilledWithBlackOutlinesAndABlackCellHasDarkGreyOnes) {
    gameState.board.at(2, 3) = black;  // x 135..180, y 90..135
    drawPlayScreen();

    // A red cell: fill, black edges and black 2x2 corner squares.
    std::vector<Pixel> red_cell = {{60, 60, red}, {47, 47, red}, {87, 87, red},
                                   {47, 60, red}, {45, 60, 0},   {60, 45, 0}};
    // A black cell: dark grey near edges and corner squares, black inside.
    std::vector<Pixel> black_cell = {{150, 110, 0}, {137, 92, 0}, {177, 132, 0}, {135, 110, 8}, {150, 90, 8}};
    for (int dx : {0, 1, 43, 44})
        for (int dy : {0, 1, 43, 44}) {
            red_cell.push_back({45 + dx, 45 + dy, 0});
            black_cell.push_back({135 + dx, 90 + dy, 8});
        }
    EXPECT_EQ(pixelDifferences(red_cell), "");
    EXPECT_EQ(pixelDifferences(black_cell), "");

    // The edge a cell shares with the cell below or right of it is drawn by
    // that later cell: black beside and below the black cell, dark grey above
    // and left of it.
    EXPECT_EQ(pixelDifferences({{180, 110, 0}, {150, 135, 0}, {135, 100, 8}, {160, 90, 8}}), "");

    // The board's far edges lie at 405, one pixel outside the last corner
    // squares; nothing left of or above 45 nor beyond 405 is drawn.
    EXPECT_EQ(pixelDifferences({{405, 380, 0},
                                {380, 405, 0},
                                {405, 405, 0},
                                {404, 380, red},
                                {403, 403, 0},
                                {402, 402, red},
                                {406, 380, untouched},
                                {380, 406, untouched},
                                {44, 44, untouched},
                                {44, 100, untouched},
                                {100, 44, untouched}}),
              "");
}

TEST_F(PlayScreenTest, CursorBlockIsOutlinedAgainstTheCellUnderIt) {
    struct Case {
        uint8_t cell, cursor, outline;
    };
    const Case cases[] = {
        {white, cyan, 0},      // on white: black outline
        {black, cyan, 15},     // on black: white outline
        {brown, brown, 9},     // on its own colour only the outline shows
        {lightRed, black, 3},  // a black block is filled black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell) + " cursor " + std::to_string(c.cursor));
        paintScreen(untouched);
        gameState.board.cells.fill(red);
        gameState.board.at(3, 5) = c.cell;  // x 225..270, y 135..180
        gameState.cursorRow = 3;
        gameState.cursorCol = 5;
        gameState.cursorColour = c.cursor;
        drawPlayScreen();
        EXPECT_EQ(pixelDifferences({// the block's outline, x 235..260, y 145..170
                                    {235, 155, c.outline},
                                    {260, 155, c.outline},
                                    {245, 145, c.outline},
                                    {245, 170, c.outline},
                                    {235, 145, c.outline},
                                    {260, 170, c.outline},
                                    // its fill
                                    {236, 146, c.cursor},
                                    {259, 169, c.cursor},
                                    {248, 158, c.cursor},
                                    // the cell around it
                                    {234, 155, c.cell},
                                    {261, 155, c.cell},
                                    {245, 144, c.cell},
                                    {245, 171, c.cell}}),
                  "");
    }
}

TEST_F(PlayScreenTest, LimitBarsShowTheirMarkersThreeRowsPerCount) {
    struct Case {
        const char* name;
        int16_t time_limit;
        int32_t ticks;
        int16_t moves_limit;
        int16_t moves;
        // Rows 96..119 of the time bar at x 510 and of the moves bar at x 540.
        const char* time_column;
        const char* moves_column;
    };
    const Case cases[] = {
        {"no counts, no marker", 5, 0, 5, 0, "7777EEEEEEEEEEEEEEEE7777", "7777FFFFFFFFFFFFFFFF7777"},
        {"2 ticks and 3 moves", 5, 2, 5, 3, "7777EEE111111EEEEEEE7777", "7777FFF000000000FFFF7777"},
        // At the limit the marker's last two rows run below the bar.
        {"counts at the limits", 5, 5, 5, 5, "7777EEE11111111111111177", "7777FFF00000000000000077"},
        {"limits of 0: one row", 0, 0, 0, 0, "7777E7777777777777777777", "7777F7777777777777777777"},
        // The device normalises the corners: the bar grows up from row 100.
        {"negative limits", -1, 0, -2, 0, "7EEEE7777777777777777777", "FFFFF7777777777777777777"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paintScreen(untouched);
        gameState.timeLimit = c.time_limit;
        gameState.elapsedTicks = c.ticks;
        gameState.movesLimit = c.moves_limit;
        gameState.movesMade = c.moves;
        drawPlayScreen();
        EXPECT_EQ(column(510, 96, 24), c.time_column);
        EXPECT_EQ(column(540, 96, 24), c.moves_column);
        // The bars span x 499..521 and 529..551, the markers x 500..520 and
        // 530..550 only.
        EXPECT_EQ(pixelAt(498, 100), untouched);
        EXPECT_EQ(pixelAt(528, 100), untouched);
        EXPECT_EQ(pixelAt(552, 100), untouched);
        EXPECT_EQ(pixelAt(499, 100), 14);
        EXPECT_EQ(pixelAt(521, 100), 14);
        EXPECT_EQ(pixelAt(529, 100), 15);
        EXPECT_EQ(pixelAt(551, 100), 15);
    }
    // The marker edges at the limit, below the bar.
    paintScreen(untouched);
    gameState.timeLimit = gameState.elapsedTicks = gameState.movesLimit = gameState.movesMade = 5;
    drawPlayScreen();
    EXPECT_EQ(pixelDifferences({{500, 117, 1},
                                {520, 117, 1},
                                {499, 117, untouched},
                                {521, 117, untouched},
                                {530, 117, 0},
                                {550, 117, 0},
                                {529, 117, untouched},
                                {551, 117, untouched}}),
              "");
}

TEST_F(PlayScreenTest, MarkersFarBeyondTheirBarsRunOffTheScreen) {
    gameState.timeLimit = 2;
    gameState.elapsedTicks = 1000;  // a long-forgotten cursor block
    gameState.movesLimit = 2;
    gameState.movesMade = 200;
    drawPlayScreen();
    EXPECT_EQ(pixelAt(510, 479), 1);
    EXPECT_EQ(pixelAt(540, 479), 0);
    EXPECT_EQ(pixelAt(510, 105), 1);
}

TEST_F(PlayScreenTest, ScoreIsWrittenOverACleared64By8Area) {
    // An earlier number of eight characters.
    setColour(15);
    drawTextAt(375, 1, "88888888");
    gameState.score = -100;
    drawPlayScreen();
    EXPECT_EQ(textDifferences(375, 1, "-100", 15, 0), "");
    EXPECT_EQ(textDifferences(407, 1, std::string(4, static_cast<char>(219)), 0), "");
    // Around the erased area the screen is as it was.
    EXPECT_EQ(pixelDifferences({{374, 1, untouched},
                                {439, 1, untouched},
                                {375, 0, untouched},
                                {438, 0, untouched},
                                {375, 9, untouched},
                                {438, 9, untouched}}),
              "");
}

TEST_F(PlayScreenTest, LabelsAndTheTurnCounterStandAtTheirPlaces) {
    gameState.turnsUsed = 50;
    gameState.turnsAllowed = 50;
    drawPlayScreen();
    EXPECT_EQ(textDifferences(445, 75, "Time", 15, untouched), "");
    EXPECT_EQ(textDifferences(515, 75, "Moves", 15, untouched), "");
    EXPECT_EQ(textDifferences(445, 220, "F1 = Help!", 15, untouched), "");
    EXPECT_EQ(textDifferences(420, 200, "Turns Left:", 15, untouched), "");
    // "50" in yellow on the three black blocks, "of:" at 552, then "50".
    EXPECT_EQ(textDifferences(520, 200, "50", 14, 0), "");
    EXPECT_EQ(textDifferences(536, 200, std::string(1, static_cast<char>(219)), 0), "");
    EXPECT_EQ(textDifferences(544, 200, " ", 15, untouched), "");
    EXPECT_EQ(textDifferences(552, 200, "of:", 15, untouched), "");
    EXPECT_EQ(textDifferences(580, 200, "50", 14, untouched), "");
}

TEST_F(PlayScreenTest, TurnsUsedIsErasedBeforeItIsRewritten) {
    gameState.turnsUsed = 888;
    drawPlayScreen();
    gameState.turnsUsed = 3;
    drawPlayScreen();
    EXPECT_EQ(textDifferences(520, 200, "3", 14, 0), "");
    EXPECT_EQ(textDifferences(528, 200, std::string(2, static_cast<char>(219)), 0), "");
}

TEST_F(PlayScreenTest, SmallLogoIsDrawnOnlyDuringTheFirstCursorBlock) {
    struct Case {
        int16_t turns_used;
        bool drawn;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{50, false}}) {
        SCOPED_TRACE("turns used " + std::to_string(c.turns_used));
        paintScreen(untouched);
        gameState.turnsUsed = c.turns_used;
        // Without the picture, a read ends the program with the notice.
        settings.dataPath = c.drawn ? "c:\\screens\\logo\\pixels\\" : "c:\\screens\\nowhere\\";
        drawPlayScreen();
        // The picture is "9 12" over "10".
        const int first = c.drawn ? 9 : untouched;
        EXPECT_EQ(pixelDifferences({{500, 250, first},
                                    {503, 253, first},
                                    {500, 253, first},
                                    {503, 250, first},
                                    {501, 251, untouched},
                                    {502, 250, untouched},
                                    {504, 250, c.drawn ? 12 : untouched},
                                    {500, 254, c.drawn ? 10 : untouched},
                                    {504, 254, untouched}}),
                  "");
    }
}

TEST_F(PlayScreenTest, ARedrawClearsNothingOutsideItsOwnAreas) {
    paintScreen(untouched);
    putPixel(420, 10, lightMagenta);
    drawPlayScreen();
    EXPECT_EQ(pixelDifferences({{420, 10, lightMagenta},
                                {5, 5, untouched},
                                {300, 20, untouched},
                                {410, 300, untouched},
                                {480, 300, untouched},
                                {630, 470, untouched},
                                {20, 470, untouched}}),
              "");
}

TEST_F(PlayScreenTest, RedrawLimitBarsPaintsTheTwoBarsAndNothingElse) {
    gameState.timeLimit = 10;
    gameState.movesLimit = 4;
    redrawLimitBars();
    int other = 0, yellow_pixels = 0, white_pixels = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const int p = pixelAt(x, y);
            if (x >= 499 && x <= 521 && y >= 100 && y <= 130)
                yellow_pixels += p == 14;
            else if (x >= 529 && x <= 551 && y >= 100 && y <= 112)
                white_pixels += p == 15;
            else
                other += p != untouched;
        }
    EXPECT_EQ(yellow_pixels, 23 * 31);
    EXPECT_EQ(white_pixels, 23 * 13);
    EXPECT_EQ(other, 0);

    // Over a redraw with markers: the markers vanish under the fresh fills.
    gameState.elapsedTicks = 3;
    gameState.movesMade = 2;
    drawPlayScreen();
    ASSERT_EQ(pixelAt(510, 105), 1);
    ASSERT_EQ(pixelAt(540, 105), 0);
    redrawLimitBars();
    EXPECT_EQ(column(510, 100, 31), std::string(31, 'E'));
    EXPECT_EQ(column(540, 100, 13), std::string(13, 'F'));
}

TEST_F(PlayScreenTest, ShotOfAPlayScreen) {
    gameState.level = 0;
    showLevelTitle();
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) gameState.board.at(r, c) = static_cast<uint8_t>((r * 3 + c * 5 + r * c) % 16);
    gameState.cursorRow = 4;
    gameState.cursorCol = 6;
    gameState.cursorColour = yellow;
    gameState.score = -100;
    gameState.timeLimit = 40;
    gameState.elapsedTicks = 7;
    gameState.movesLimit = 30;
    gameState.movesMade = 12;
    gameState.turnsUsed = 1;
    gameState.turnsAllowed = 50;
    settings.dataPath = "c:\\screens\\title\\varna\\";
    drawPlayScreen();
    ScreenImage image;
    renderScreen(image, false);
    std::string error;
    EXPECT_TRUE(writePng(testOutputPath("play_screen.png"), image, &error)) << error;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
}

}  // namespace
