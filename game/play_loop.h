// The play loop: level starts, passes, the half-second tick.
#pragma once

void playGame();
void runTick();
