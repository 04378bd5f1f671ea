#include "screens/title_sequence.h"

#include "game/game_state.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "screens/logo_picture.h"

#ifndef VARNA_SHORT_VERSION
#error "VARNA_SHORT_VERSION, the version's first two numbers, comes from the project's version in CMakeLists.txt"
#endif

namespace {

// Reads one character only: of a cursor or function key the scan code stays
// waiting, and the next wait ends on it at once.
void waitForAnyKey() {
    while (!keyPressed()) {}
    readKey();
}

}  // namespace

void runTitleSequence() {
    clearViewport();
    readLogoPicture(drawLargeLogoCell);
    waitForAnyKey();

    clearScreen();
    setColour(15);
    setTextStyle(strokedFont, horizontalText, 5);
    drawTextAt(1, 40, "Varnastelle version " VARNA_SHORT_VERSION);
    setColour(9);
    drawTextAt(1, 60, "by the Varnastelle team");
    setColour(15);
    drawTextAt(1, 100, "Press any key to begin");
    waitForAnyKey();

    setGraphicsMode(graphicsMode);
    setTextStyle(bitmapFont, horizontalText, 0);
}
