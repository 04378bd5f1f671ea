// The program from start to end, in the game's own order.
#include "program/startup.h"

#include "game/game_state.h"
#include "game/random.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "program/play_loop.h"
#include "screens/title_sequence.h"
#include "text/notices.h"
#include "text/settings_menu.h"

void runVarnastelle() {
    // The machine's services are up once the host has attached itself; the
    // records start afresh, the generator is seeded from the clock and the
    // text screen is cleared.
    resetGameRecords();
    seedRandomFromClock();
    clearConsole();

    // Settings start from their defaults (data path c:\varna\, continuous
    // update on) and the menu may change them before graphics mode starts.
    settings = Settings{};
    runSettingsMenu(settings);

    graphicsMode = initGraphics();
    runTitleSequence();
    playGame();
    // Writes the farewell line and stops the program with exit code 0.
    showFarewell();
}

std::string startingDataPath() { return Settings{}.dataPath; }
