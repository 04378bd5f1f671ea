#include "screens/pause_screen.h"

#include "game/random.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "screens/logo_picture.h"

void pauseGame() {
    clearScreen();
    // Flickers through colours 0..14 until a key waits; the key is left for
    // the play loop.
    do {
        setColour(randomBelow(15));
        drawTextAt(300, 150, "Game Paused.  Any Key");
    } while (!keyPressed());
    drawPanelLogo();
}
