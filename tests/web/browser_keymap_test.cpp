// The browser's keymap, key by key: what each press gives the game (the
// PC BIOS characters), and that it is what the window version gives for the
// same key, where that is built alongside.
#include "hosts/browser/browser_keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef VARNA_COMPARE_SDL_KEYMAP
#include "hosts/sdl/sdl_keymap.h"
#endif

namespace {

// Negative, so that neither mark can be mistaken for a code the game gets.
constexpr int fullscreen = -1;  // stands for the full-screen toggle in a result
constexpr int colourAid = -2;   // and this for the colour marks' switch

// Flattens an action into the codes the game would read: one for a character, a 0 and then the
// scan code for an extended key, an empty list for nothing. The two toggles send the game no code,
// so they come back as the marks above.
std::vector<int> browserResult(const char* code, const char* key, unsigned modifiers) {
    const BrowserKeyAction action = mapBrowserKeyDown(code, key, modifiers);
    switch (action.kind) {
        case BrowserKeyAction::nothing: return {};
        case BrowserKeyAction::character: return {action.code};
        case BrowserKeyAction::extended: return {0, action.code};
        case BrowserKeyAction::toggleFullscreen: return {fullscreen};
        case BrowserKeyAction::toggleColourAid: return {colourAid};
    }
    // Reached only if the kind is none of those listed; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return {};
}

constexpr unsigned shift = browserShift, ctrl = browserCtrl, alt = browserAlt, altGr = browserAltGraph;

// One key press described for the page and, where the window's keymap is built too, for the
// window. Both descriptions must mean the same press, or the comparison of the two keymaps says
// nothing.
struct KeyCase {
    const char* what;
    // The page's keydown event.
    const char* code;
    // What the layout types, in UTF-8, or a name such as "ArrowUp" or "Dead" when no character is
    // typed. The code above names the physical key whatever the layout.
    const char* key;
    unsigned modifiers;
    // What the game gets.
    std::vector<int> expected;
#ifdef VARNA_COMPARE_SDL_KEYMAP
    // The same press in the window: key code, modifiers and the text input
    // it brings.
    SDL_Keycode sdlKey;
    uint16_t sdlModifiers;
    // Empty when the press brings no text input.
    const char* sdlText;
#endif
};

#ifdef VARNA_COMPARE_SDL_KEYMAP
// The leading comma is part of the macro, so that a table row is complete with or without the
// window's side. The cast is for combined modifiers, whose "or" is an int.
#define SDL_SIDE(key, mod, text) , key, static_cast<uint16_t>(mod), text
#else
// The arguments are dropped unread, so the SDL names in the table need no SDL header in this
// build.
#define SDL_SIDE(key, mod, text)
#endif

// Typed characters come in as UTF-8 and go out in code page 437: the two bytes of e acute give
// 130. F1 to F10 run in tens from 59, and from 84 with Shift, 94 with Ctrl and 104 with Alt, so
// Shift+F10 is 84 + 9 = 93. Alt goes before Ctrl: with both, F10 is 104 + 9 = 113. AltGr goes
// before both, as some systems report it together with them, and the typed character then counts.
// Alt+1 to Alt+9 are 120 to 128, and Alt+0 follows as 129.
const std::vector<KeyCase> keyCases = {
    // Typed characters, from what the layout types.
    {"a", "KeyA", "a", 0, {97} SDL_SIDE(SDLK_a, 0, "a")},
    {"Shift+a", "KeyA", "A", shift, {65} SDL_SIDE(SDLK_a, KMOD_LSHIFT, "A")},
    {"2", "Digit2", "2", 0, {50} SDL_SIDE(SDLK_2, 0, "2")},
    {"Space", "Space", " ", 0, {32} SDL_SIDE(SDLK_SPACE, 0, " ")},
    {"backslash", "Backslash", "\\", 0, {92} SDL_SIDE(SDLK_BACKSLASH, 0, "\\")},
    {"colon", "Semicolon", ":", shift, {58} SDL_SIDE(SDLK_SEMICOLON, KMOD_LSHIFT, ":")},
    {"e acute (French 2 key)", "Digit2", "\xC3\xA9", 0, {130} SDL_SIDE(0xE9, 0, "\xC3\xA9")},
    {"pound sign", "Digit3", "\xC2\xA3", shift, {156} SDL_SIDE(SDLK_3, KMOD_LSHIFT, "\xC2\xA3")},
    {"sharp s", "Minus", "\xC3\x9F", 0, {225} SDL_SIDE(0xDF, 0, "\xC3\x9F")},
    {"micro sign", "KeyM", "\xC2\xB5", altGr, {230} SDL_SIDE(SDLK_m, KMOD_RALT, "\xC2\xB5")},
    {"AltGr+q gives @ (German)", "KeyQ", "@", altGr, {64} SDL_SIDE(SDLK_q, KMOD_RALT, "@")},
    {"AltGr reported with Ctrl and Alt", "KeyQ", "@", altGr | ctrl | alt, {64} SDL_SIDE(SDLK_q, KMOD_RALT, "@")},
    {"euro sign: not in code page 437", "KeyE", "\xE2\x82\xAC", altGr, {} SDL_SIDE(SDLK_e, KMOD_RALT, "\xE2\x82\xAC")},
    {"a dead key", "BracketLeft", "Dead", 0, {} SDL_SIDE(SDLK_LEFTBRACKET, 0, "")},
    {"Shift alone", "ShiftLeft", "Shift", shift, {} SDL_SIDE(SDLK_LSHIFT, KMOD_LSHIFT, "")},
    // Control keys.
    {"Enter", "Enter", "Enter", 0, {13} SDL_SIDE(SDLK_RETURN, 0, "")},
    {"keypad Enter", "NumpadEnter", "Enter", 0, {13} SDL_SIDE(SDLK_KP_ENTER, 0, "")},
    {"Ctrl+Enter", "Enter", "Enter", ctrl, {13} SDL_SIDE(SDLK_RETURN, KMOD_LCTRL, "")},
    {"Esc", "Escape", "Escape", 0, {27} SDL_SIDE(SDLK_ESCAPE, 0, "")},
    {"Backspace", "Backspace", "Backspace", 0, {8} SDL_SIDE(SDLK_BACKSPACE, 0, "")},
    {"Tab", "Tab", "Tab", 0, {9} SDL_SIDE(SDLK_TAB, 0, "")},
    {"Alt+Enter", "Enter", "Enter", alt, {fullscreen} SDL_SIDE(SDLK_RETURN, KMOD_LALT, "")},
    {"Ctrl+a", "KeyA", "a", ctrl, {1} SDL_SIDE(SDLK_a, KMOD_LCTRL, "")},
    {"Ctrl+Shift+z", "KeyZ", "Z", ctrl | shift, {26} SDL_SIDE(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, "")},
    {"Ctrl+1", "Digit1", "1", ctrl, {} SDL_SIDE(SDLK_1, KMOD_LCTRL, "1")},
    // Function keys, plain and with Shift, Ctrl, Alt.
    {"F1", "F1", "F1", 0, {0, 59} SDL_SIDE(SDLK_F1, 0, "")},
    {"F5", "F5", "F5", 0, {0, 63} SDL_SIDE(SDLK_F5, 0, "")},
    {"F10", "F10", "F10", 0, {0, 68} SDL_SIDE(SDLK_F10, 0, "")},
    {"F11", "F11", "F11", 0, {0, 133} SDL_SIDE(SDLK_F11, 0, "")},
    // F12 switches the colour marks, in the page as in the window; the
    // game never gets its code (134).
    {"F12", "F12", "F12", 0, {colourAid} SDL_SIDE(SDLK_F12, 0, "")},
    {"Shift+F12", "F12", "F12", shift, {colourAid} SDL_SIDE(SDLK_F12, KMOD_LSHIFT, "")},
    {"Shift+F1", "F1", "F1", shift, {0, 84} SDL_SIDE(SDLK_F1, KMOD_LSHIFT, "")},
    {"Shift+F10", "F10", "F10", shift, {0, 93} SDL_SIDE(SDLK_F10, KMOD_LSHIFT, "")},
    {"Ctrl+F1", "F1", "F1", ctrl, {0, 94} SDL_SIDE(SDLK_F1, KMOD_LCTRL, "")},
    {"Ctrl+F10", "F10", "F10", ctrl, {0, 103} SDL_SIDE(SDLK_F10, KMOD_LCTRL, "")},
    {"Alt+F1", "F1", "F1", alt, {0, 104} SDL_SIDE(SDLK_F1, KMOD_LALT, "")},
    {"Alt+Ctrl+F10", "F10", "F10", alt | ctrl, {0, 113} SDL_SIDE(SDLK_F10, KMOD_LALT | KMOD_LCTRL, "")},
    // Grey cursor keys.
    {"Home", "Home", "Home", 0, {0, 71} SDL_SIDE(SDLK_HOME, 0, "")},
    {"Up", "ArrowUp", "ArrowUp", 0, {0, 72} SDL_SIDE(SDLK_UP, 0, "")},
    {"PgUp", "PageUp", "PageUp", 0, {0, 73} SDL_SIDE(SDLK_PAGEUP, 0, "")},
    {"Left", "ArrowLeft", "ArrowLeft", 0, {0, 75} SDL_SIDE(SDLK_LEFT, 0, "")},
    {"Right", "ArrowRight", "ArrowRight", 0, {0, 77} SDL_SIDE(SDLK_RIGHT, 0, "")},
    {"End", "End", "End", 0, {0, 79} SDL_SIDE(SDLK_END, 0, "")},
    {"Down", "ArrowDown", "ArrowDown", 0, {0, 80} SDL_SIDE(SDLK_DOWN, 0, "")},
    {"PgDn", "PageDown", "PageDown", 0, {0, 81} SDL_SIDE(SDLK_PAGEDOWN, 0, "")},
    {"Insert", "Insert", "Insert", 0, {0, 82} SDL_SIDE(SDLK_INSERT, 0, "")},
    {"Delete", "Delete", "Delete", 0, {0, 83} SDL_SIDE(SDLK_DELETE, 0, "")},
    // The keypad: cursor keys with Num Lock off, digits with it on.
    {"keypad 7, Num Lock off", "Numpad7", "Home", 0, {0, 71} SDL_SIDE(SDLK_KP_7, 0, "")},
    {"keypad 8, Num Lock off", "Numpad8", "ArrowUp", 0, {0, 72} SDL_SIDE(SDLK_KP_8, 0, "")},
    {"keypad 3, Num Lock off", "Numpad3", "PageDown", 0, {0, 81} SDL_SIDE(SDLK_KP_3, 0, "")},
    {"keypad 0, Num Lock off", "Numpad0", "Insert", 0, {0, 82} SDL_SIDE(SDLK_KP_0, 0, "")},
    {"keypad point, Num Lock off", "NumpadDecimal", "Delete", 0, {0, 83} SDL_SIDE(SDLK_KP_PERIOD, 0, "")},
    {"keypad 5, Num Lock off", "Numpad5", "Clear", 0, {} SDL_SIDE(SDLK_KP_5, 0, "")},
    {"keypad 7, Num Lock on", "Numpad7", "7", 0, {55} SDL_SIDE(SDLK_KP_7, KMOD_NUM, "7")},
    {"keypad point, Num Lock on", "NumpadDecimal", ".", 0, {46} SDL_SIDE(SDLK_KP_PERIOD, KMOD_NUM, ".")},
    // Alt+letters as their scan codes, Alt+digits 120 to 129.
    {"Alt+q", "KeyQ", "q", alt, {0, 16} SDL_SIDE(SDLK_q, KMOD_LALT, "q")},
    {"Alt+a", "KeyA", "a", alt, {0, 30} SDL_SIDE(SDLK_a, KMOD_LALT, "a")},
    {"Alt+m", "KeyM", "m", alt, {0, 50} SDL_SIDE(SDLK_m, KMOD_LALT, "m")},
    {"Alt+Shift+z", "KeyZ", "Z", alt | shift, {0, 44} SDL_SIDE(SDLK_z, KMOD_LALT | KMOD_LSHIFT, "Z")},
    {"Alt+1", "Digit1", "1", alt, {0, 120} SDL_SIDE(SDLK_1, KMOD_LALT, "1")},
    {"Alt+9", "Digit9", "9", alt, {0, 128} SDL_SIDE(SDLK_9, KMOD_LALT, "9")},
    {"Alt+0", "Digit0", "0", alt, {0, 129} SDL_SIDE(SDLK_0, KMOD_LALT, "0")},
    {"Alt+comma", "Comma", ",", alt, {} SDL_SIDE(SDLK_COMMA, KMOD_LALT, ",")},
};

TEST(BrowserKeymap, GivesTheBiosCharacters) {
    for (const KeyCase& c : keyCases) {
        // An empty list is checked like any other: a dead key, Shift alone or a character outside
        // the code page must give the game nothing at all.
        EXPECT_EQ(browserResult(c.code, c.key, c.modifiers), c.expected) << c.what;
    }
}

#ifdef VARNA_COMPARE_SDL_KEYMAP
// Gives the window's side in the same form. There a press can bring both a key event and a text
// input, so the codes of the two are joined, unless the action says that the text is to be
// dropped. Alt+q shows why: it brings the text "q" as well, and without the drop the game would
// get 0, 16 and then 113.
std::vector<int> sdlResult(SDL_Keycode key, uint16_t modifiers, const char* text) {
    const KeyAction action = mapKeyDown(key, modifiers);
    std::vector<int> out;
    switch (action.kind) {
        case KeyAction::nothing: break;
        case KeyAction::character: out.push_back(action.code); break;
        case KeyAction::extended: out = {0, action.code}; break;
        case KeyAction::toggleFullscreen: out.push_back(fullscreen); break;
        case KeyAction::toggleColourAid: out.push_back(colourAid); break;
        // The page has no matching kind, and the game gets no code from it, so it counts as
        // nothing.
        case KeyAction::saveScreenshot: break;
    }
    if (!action.dropText) {
        // The euro sign has to come out of this conversion as no character at all for its row to
        // match the page.
        for (uint8_t character : textToCodePage437(text)) out.push_back(character);
    }
    return out;
}

// Compares the two keymaps with each other and not with the expected column, so a mistake in that
// column shows only in the test above.
TEST(BrowserKeymap, MatchesTheWindowVersion) {
    for (const KeyCase& c : keyCases) {
        EXPECT_EQ(browserResult(c.code, c.key, c.modifiers), sdlResult(c.sdlKey, c.sdlModifiers, c.sdlText)) << c.what;
    }
}
#endif

// Alt with Option-style layouts, where the key types another character:
// the physical key's letter or digit counts.
TEST(BrowserKeymap, AltTakesThePhysicalKeyWhenTheLayoutTypesNoLetter) {
    // The typed ligature is no letter with a scan code of its own, so the physical key decides,
    // and the result is the same as for Alt+q in the table. The inverted exclamation mark on
    // Digit1 likewise gives the 120 of Alt+1.
    EXPECT_EQ(browserResult("KeyQ", "\xC5\x93", alt), (std::vector<int>{0, 16}));  // oe ligature
    EXPECT_EQ(browserResult("Digit1", "\xC2\xA1", alt), (std::vector<int>{0, 120}));
    // With Meta held even a plain letter gives the game nothing.
    EXPECT_EQ(browserResult("KeyA", "a", browserMeta), std::vector<int>{});  // the system's commands
}

// Whether the browser is kept from a key is a separate matter from what the game gets. F11 gives
// the game 133 and is still left to the browser, while F12 gives it no code and is taken.
// Unprevented, F5 would reload the page, Space and the arrows would scroll it and Tab would move
// the focus away.
TEST(BrowserKeymap, KeepsTheBrowserFromTheGamesKeys) {
    struct Prevent {
        const char* code;
        const char* key;
        unsigned modifiers;
        // True when the page must stop the browser's own action. Ctrl with R or 1 stays with the
        // browser, as do Meta combinations and Shift alone.
        bool prevent;
    };
    const Prevent cases[] = {
        {"F1", "F1", 0, true},
        {"F5", "F5", 0, true},
        {"ArrowDown", "ArrowDown", 0, true},
        {"Space", " ", 0, true},
        {"Backspace", "Backspace", 0, true},
        {"Tab", "Tab", 0, true},
        {"KeyS", "s", 0, true},
        {"Slash", "/", 0, true},
        {"KeyQ", "q", alt, true},
        {"Enter", "Enter", alt, true},
        {"KeyR", "r", ctrl, false},
        {"F11", "F11", 0, false},
        {"F12", "F12", 0, true},  // the colour marks', not the browser's tools
        {"ShiftLeft", "Shift", shift, false},
        {"KeyA", "a", browserMeta, false},
        {"Digit1", "1", ctrl, false},
    };
    for (const Prevent& c : cases) {
        // The cases carry no label, so the message names the press.
        EXPECT_EQ(mapBrowserKeyDown(c.code, c.key, c.modifiers).preventDefault, c.prevent)
            << c.code << " " << c.key << " modifiers " << c.modifiers;
    }
}

// The result tests as false when there is no character to give, which keeps it apart from a code.
TEST(BrowserKeymap, TypedCharacterTakesExactlyOneCharacter) {
    EXPECT_EQ(typedCharacter("x"), 120);
    // The two bytes decode to U+03B1, which code page 437 holds at 224; the three bytes of the
    // block decode to U+2588, held at 219.
    EXPECT_EQ(typedCharacter("\xCE\xB1"), 224);      // alpha
    EXPECT_EQ(typedCharacter("\xE2\x96\x88"), 219);  // full block
    // Longer strings are refused whole and not cut to their first letter, so a key name such as
    // "Dead" or "Shift" cannot pass for typed text.
    EXPECT_FALSE(typedCharacter("ab"));
    EXPECT_FALSE(typedCharacter(""));
    EXPECT_FALSE(typedCharacter("\x07"));              // a control character
    // C3 announces a second byte, and the string ends before it.
    EXPECT_FALSE(typedCharacter("\xC3"));              // cut short
    // Decoded without a check this would be 2F, a slash; UTF-8 forbids writing a character in more
    // bytes than it needs.
    EXPECT_FALSE(typedCharacter("\xC0\xAF"));          // overlong
    EXPECT_FALSE(typedCharacter("\xF0\x9F\x98\x80"));  // outside code page 437
}

}  // namespace
