#include "game/scoring.h"

#include "game/game_state.h"
#include "game/random.h"

void addToScore(int32_t points) { gameState.score = wrap16(gameState.score + points); }

// Ends the level when every cell holds one colour c: (16 - c) x 100 points,
// and 1000 more with the quit called off when c is the level's own theme
// colour (colour n for level n). The reference cell is drawn at random on
// every pass, column first, then row: the cell chosen never changes the
// outcome, but the two draws do move the generator on: kept on purpose, as
// every later draw depends on them.
void checkBoardUniform() {
    const int column = 1 + randomBelow(boardSize);
    const int row = 1 + randomBelow(boardSize);
    const uint8_t reference = gameState.board.at(row, column);

    for (uint8_t cell : gameState.board.cells)
        if (cell != reference) return;

    gameState.levelOver = true;
    addToScore((16 - reference) * 100);
    // In the pass that restarts a level the number is already lowered, so
    // the bonus is judged against the level before it (or -1): kept.
    if (gameState.level == reference) {
        addToScore(1000);
        gameState.quitRequested = false;
    }
}
