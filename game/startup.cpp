/*
 * Runs one game from start to finish, from reset records to the farewell.
 */
#include "game/startup.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "game/random.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "text/notices.h"

// TODO(stub): replaced by the real implementation.

void runVarnastelle() {
    // Comes first because it would zero the graphicsMode stored below.
    resetGameRecords();
    seedRandomFromClock();
    clearConsole();
    graphicsMode = initGraphics();
    playGame();
    showFarewell();
}
