// The game's own random generator, so that a seeded run gives the same draws
// on every machine and compiler.
#pragma once

#include <cstdint>

void seedRandom(uint32_t seed);
void seedRandomFromClock();  // from the time of day, once at start-up
// A uniform integer from 0 to n - 1 (0 when n <= 0).
int randomBelow(int n);
uint32_t randomSeedState();
