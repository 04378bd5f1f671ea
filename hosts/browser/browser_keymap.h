// What a key press in the page gives the game: the PC BIOS keyboard's
// characters and extended codes, from a keydown event's `code` (the physical
// key), `key` (what the layout types) and modifier state. The same keys give
// the same characters as in the window version. Pure functions of the
// event's values, so they are tested without a browser.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Modifier bits as the page passes them.
enum BrowserModifier : unsigned {
    browserShift = 1,
    browserCtrl = 2,
    browserAlt = 4,
    browserMeta = 8,
    browserAltGraph = 16,  // AltGr: the layout's third level, not a command
};

struct BrowserKeyAction {
    enum Kind {
        nothing,           // the key gives the game nothing
        character,         // an ordinary character: code
        extended,          // 0 and then the scan code: code
        toggleFullscreen,  // Alt+Enter, handled by the page
        toggleColourAid,   // F12, handled by the page: the colour marks
    };
    Kind kind = nothing;
    uint8_t code = 0;
    // The browser's own use of the key is suppressed (F1 help, F5 reload,
    // arrows and Space scrolling, Backspace ...), and F12 (the page's
    // colour marks, not the browser's tools). Browser shortcuts with Ctrl
    // or Meta, and F11, keep working.
    bool preventDefault = false;
};

// A keydown event, repeats included.
BrowserKeyAction mapBrowserKeyDown(std::string_view code, std::string_view key, unsigned modifiers);

// The code page 437 character of a `key` value that is one typed character
// (UTF-8); nothing for key names ("Shift", "Dead" ...), control characters
// and characters that code page 437 has no place for.
std::optional<uint8_t> typedCharacter(std::string_view key);
