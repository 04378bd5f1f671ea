// The short text-mode screens of play: the notice that a level's turns are
// used up, the colour census (F5) and the farewell line at the very end.
#include "text/notices.h"

#include "game/game_state.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

void showTurnsUsedUpNotice() {
    clearScreen();
    restoreTextMode();
    setTextColour(4);
    writeText("I'm sorry, your moves are up.  You will have to re-start the last level.");
    endLine();
    setTextColour(15);
    writeText("Better Luck Next Time!");
    endLine();
    // Any key dismisses it; only one character is taken, so an extended
    // key's scan code stays waiting for the play loop.
    while (!keyPressed()) {}
    readKey();
    setGraphicsMode(graphicsMode);
}

void showColourCensus() {
    clearScreen();
    restoreTextMode();
    // The marks of the last cursor-colour choice are kept on purpose: a
    // colour the scan has since removed from the board still shows.
    for (int row = 1; row <= boardSize; ++row)
        for (int column = 1; column <= boardSize; ++column)
            gameState.colourPresence[gameState.board.at(row, column) & 15] = true;
    // Written in whatever colours the console has at the moment.
    for (bool present : gameState.colourPresence) writeText(present ? "1 " : "0 ");
    readLine();  // stays until Enter; what is typed is ignored
    setGraphicsMode(graphicsMode);
}

void showFarewell() {
    restoreTextMode();
    clearConsole();
    setTextColour(15);
    setTextBackground(1);
    writeText(
        "Thank You for playing Varnastelle v.1.04zu \xE0"
        "1");
    endLine();
    setTextBackground(0);
    setTextColour(7);
    stopProgram(0);
}
