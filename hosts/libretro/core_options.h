// The core's options, through the frontend's core options: the colour
// marks (off by default, as in the window) and the pad's repeat of a held
// direction (on, as in the window and the page).
#pragma once

#include <libretro.h>

struct CoreOptions {
    bool colourMarks = false;
    bool padRepeat = true;
};

// Declares the options to the frontend (before the game is loaded).
void declareCoreOptions(retro_environment_t environment);
// The options as the frontend holds them now.
CoreOptions readCoreOptions(retro_environment_t environment);
// The player changed an option since the last look.
bool coreOptionsChanged(retro_environment_t environment);
