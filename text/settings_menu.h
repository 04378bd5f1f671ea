/*
 * Declares the start-up menu, which changes the caller's settings in place.
 */
#pragma once

#include "game/game_state.h"

void runSettingsMenu(Settings& menu_settings);
