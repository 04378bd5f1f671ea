#include "game/play_loop.h"
#include "game/level.h"
#include "platform/keyboard.h"

// TODO(stub): replaced by the real implementation.

void playGame() { startLevel(); readKey(); }
void runTick() {}
