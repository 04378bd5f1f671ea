// The frontend's keyboard as the window's: each key press through the one
// keymap (hosts/middle/pc_keymap.h), and the character the frontend says
// it typed as the window's text input, in code page 437. The keys that are
// the window's own (Alt+Enter, Print Screen, F12) are the frontend's here
// and give the game nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/middle/gamepad_map.h"

// The keys a key-down event of the frontend gives the game, appended to keys.
void keyboardKeys(unsigned keycode, uint32_t character, uint16_t modifiers, std::vector<PadKey>& keys);
