// What a key press in the window gives the game: the PC BIOS keyboard's
// characters and extended codes, from SDL's key events, through the one
// keymap of the hosts (hosts/middle/pc_keymap.h). Pure functions of the
// event's values, so they are tested without a window.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/middle/pc_keymap.h"

// A key-down event (repeats included): its key code and modifier state.
KeyAction mapKeyDown(SDL_Keycode key, uint16_t modifiers);

// Typed text (UTF-8, as SDL's text input gives it) as code page 437
// characters; characters that code page 437 has no place for, and control
// characters, are dropped.
std::vector<uint8_t> textToCodePage437(const std::string& utf8);
