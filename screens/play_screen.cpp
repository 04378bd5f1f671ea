#include "screens/play_screen.h"

#include <string>

#include "game/game_state.h"
#include "machine/graphics.h"
#include "screens/int_to_text.h"
#include "screens/logo_picture.h"

namespace {

constexpr int cellPitch = 45;  // cells stand 45 pixels apart, drawn 46 wide

// The 2x2 squares at the corners of each cell, plotted in this order.
constexpr int cornerPixels[16][2] = {
    {0, 0}, {0, 44}, {44, 0}, {44, 44}, {1, 1}, {1, 43}, {43, 1}, {43, 43},
    {0, 1}, {0, 43}, {44, 1}, {44, 43}, {1, 0}, {1, 44}, {43, 0}, {43, 44},
};

// Time bar: x 499-521 from row 100 down, three rows per tick of the limit.
constexpr int timeBarLeft = 499, timeBarRight = 521;
constexpr int movesBarLeft = 529, movesBarRight = 551;
constexpr int barTop = 100;

void drawCell(int row, int column) {
    const int x = cellPitch * column;
    const int y = cellPitch * row;
    const int k = gameState.board.at(row, column);

    setFillStyle(solidFill, k);
    fillBar(x, y, x + cellPitch, y + cellPitch);

    const int outline = k != 0 ? 0 : 8;
    setColour(outline);
    drawRectangle(x, y, x + cellPitch, y + cellPitch);
    for (const auto& corner : cornerPixels) putPixel(x + corner[0], y + corner[1], outline);

    const bool cursor_here = gameState.cursorRow == row && gameState.cursorCol == column;
    if (cursor_here) {
        setFillStyle(solidFill, gameState.cursorColour);
        fillBar(x + 10, y + 10, x + 35, y + 35);
        // The outline stands out against the cell underneath, not the block.
        setColour(15 - k);
        drawRectangle(x + 10, y + 10, x + 35, y + 35);
    }

    // What the cell and the block show, inside their outlines, for the hosts
    // that mark colours (named last: painting over an area forgets it).
    nameColourArea(x + 1, y + 1, x + cellPitch - 1, y + cellPitch - 1, k);
    if (cursor_here) nameColourArea(x + 11, y + 11, x + 34, y + 34, gameState.cursorColour);
}

// Old numbers are blotted out with black full blocks before the new ones.
void eraseText(int x, int y, int blocks) {
    setColour(0);
    drawTextAt(x, y, std::string(static_cast<size_t>(blocks), static_cast<char>(219)));
}

void fillTimeBar() {
    setColour(1);
    setFillStyle(solidFill, 14);
    fillBar(timeBarLeft, barTop, timeBarRight, barTop + 3 * gameState.timeLimit);
}

void fillMovesBar() {
    setColour(0);
    setFillStyle(solidFill, 15);
    fillBar(movesBarLeft, barTop, movesBarRight, barTop + 3 * gameState.movesLimit);
}

// One marker step of three rows per count, from row 103 on; the bar's first
// three rows always keep the bar's colour.
void drawMarker(int left, int right, int count) {
    for (int i = 1; i <= count; ++i) {
        if (barTop + 3 * i > screenHeight) break;  // the rest falls off the screen
        for (int j = 0; j <= 2; ++j) drawLine(left, barTop + 3 * i + j, right, barTop + 3 * i + j);
    }
}

}  // namespace

void drawPlayScreen() {
    // 1. The board, column by column; the cell drawn later paints over the
    // shared edge, so a line between cells shows the lower or right cell's
    // outline.
    for (int column = 1; column <= boardSize; ++column)
        for (int row = 1; row <= boardSize; ++row) drawCell(row, column);

    // 2. The score.
    eraseText(375, 1, 8);
    setColour(15);
    drawTextAt(375, 1, intToText(gameState.score));

    // 3. The time bar and its blue marker (whole ticks only).
    fillTimeBar();
    setColour(1);
    drawMarker(500, 520, gameState.elapsedTicks);

    // 4. Labels.
    setColour(15);
    drawTextAt(445, 75, "Time");
    drawTextAt(515, 75, "Moves");
    drawTextAt(445, 220, "F1 = Help!");

    // 5. The moves bar and its black marker.
    fillMovesBar();
    setColour(0);
    drawMarker(530, 550, gameState.movesMade);

    // 6. The turn counter. The label keeps its old wording although the
    // number is the count of turns used; the blanks of "    of:" draw nothing
    // and leave that number standing.
    setColour(15);
    drawTextAt(420, 200, "Turns Left:");
    eraseText(520, 200, 3);
    setColour(14);
    drawTextAt(520, 200, intToText(gameState.turnsUsed));
    setColour(15);
    drawTextAt(520, 200, "    of:");
    setColour(14);
    drawTextAt(580, 200, intToText(gameState.turnsAllowed));

    // 7. The small logo during a level's first cursor block, read afresh.
    if (gameState.turnsUsed == 1) drawPanelLogo();
}

void redrawLimitBars() {
    fillTimeBar();
    fillMovesBar();
}
