// What a key press gives the game: the PC BIOS keyboard's characters and
// extended codes, from a key named by what it is, whatever a host's own
// code for it. Written once for the window (SDL's key codes,
// hosts/sdl/sdl_keymap.cpp) and the libretro core (the frontend's RETROK
// codes, hosts/libretro/core_keyboard.cpp): each names its key and
// modifiers here. Pure, so the tests check it without a window.
#pragma once

#include <cstdint>

struct KeyAction {
    enum Kind {
        nothing,           // the key gives the game nothing (or its text input does)
        character,         // an ordinary character: code
        extended,          // 0 and then the scan code: code
        toggleFullscreen,  // Alt+Enter, the host's own
        saveScreenshot,    // Print Screen, the host's own
        toggleColourAid,   // F12, the host's own: the colour marks
    };
    Kind kind = nothing;
    uint8_t code = 0;
    // The text input the host has for the same press is to be dropped, so
    // that no key reaches the game twice (Alt+letter, Ctrl+digit ...).
    bool dropText = false;
};

// A key by what it is: the keys the map knows, and for letters, digits,
// function keys and the keypad's digits their number in `index` (a = 0,
// F1 = 1, keypad 7 = 7 ...).
struct PcKey {
    enum Name {
        other,
        enter,
        keypadEnter,
        escape,
        backspace,
        tab,
        function,  // F1..F12: index 1..12
        home,
        up,
        pageUp,
        left,
        right,
        end,
        down,
        pageDown,
        insert,
        deleteKey,
        keypadDigit,  // index 0..9
        keypadPeriod,
        letter,  // index 0..25
        digit,   // index 0..9
        printScreen,
    };
    Name name = other;
    int index = 0;
};

struct PcModifiers {
    bool shift = false, ctrl = false, alt = false;
    // Left Alt: right Alt is AltGr on many layouts, and with it alone
    // letters and digits type what the layout gives them.
    bool leftAlt = false;
    bool numLock = false;
};

KeyAction mapPcKey(PcKey key, PcModifiers modifiers);
