// What a key press in the window gives the game: the PC BIOS keyboard's
// characters and extended codes, from SDL's key events. Pure functions of the
// event's values, so they are tested without a window.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>
#include <vector>

struct KeyAction {
    enum Kind {
        nothing,           // the key gives the game nothing (or its text input does)
        character,         // an ordinary character: code
        extended,          // 0 and then the scan code: code
        toggleFullscreen,  // Alt+Enter, handled by the window
        saveScreenshot,    // Print Screen, handled by the window
        toggleColourAid,   // F12, handled by the window: the colour marks
    };
    Kind kind = nothing;
    uint8_t code = 0;
    // The text input that SDL sends for the same press is to be dropped, so
    // that no key reaches the game twice (Alt+letter, Ctrl+digit ...).
    bool dropText = false;
};

// A key-down event (repeats included): its key code and modifier state.
KeyAction mapKeyDown(SDL_Keycode key, uint16_t modifiers);

// Typed text (UTF-8, as SDL's text input gives it) as code page 437
// characters; characters that code page 437 has no place for, and control
// characters, are dropped.
std::vector<uint8_t> textToCodePage437(const std::string& utf8);
