#include "game/scoring.h"
#include "game/game_state.h"

// TODO(stub): replaced by the real implementation.

void addToScore(int32_t points) { gameState.score = wrap16(gameState.score + points); }
void checkBoardUniform() {}
