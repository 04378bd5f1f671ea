/*
 * Defines the shared records; resetting them leaves the random generator's state untouched.
 */
#include "game/game_state.h"

GameState gameState;
Settings settings;
int graphicsMode = 0;

void resetGameRecords() {
    gameState = GameState{};
    settings = Settings{};
    graphicsMode = 0;
}
