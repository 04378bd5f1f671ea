// The pause screen.
#pragma once

// D in play: a flickering "Game Paused" until a key waits; the key is left
// for the play loop. Returns with the small logo drawn on a cleared screen.
void pauseGame();
