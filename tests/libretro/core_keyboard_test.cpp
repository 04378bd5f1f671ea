// The core's keyboard: the frontend's key codes, modifiers and characters
// to the keys the window's keyboard gives the game.
#include "hosts/libretro/core_keyboard.h"

#include <gtest/gtest.h>
#include <libretro.h>

namespace {

// One row of the table: a key press as a frontend reports it and the exact list of keys that must
// come of it, in order. An empty list means that the press gives the game nothing.
struct KeyCase {
    const char* what;
    unsigned keycode;
    uint32_t character;
    uint16_t modifiers;
    std::vector<PadKey> keys;
};

// The first member of PadKey tells a scan code (true) from a character (false), so typed(45) and
// scan(45) are not equal.
constexpr PadKey typed(uint8_t code) { return {false, code}; }
constexpr PadKey scan(uint8_t code) { return {true, code}; }

// Some keys stand here twice because the modifiers or the character change the result: keypad 7 is
// scan code 71 with character 0, but the character 7 with Num Lock.
const KeyCase keyCases[] = {
    {"Enter", RETROK_RETURN, 13, 0, {typed(13)}},
    {"keypad Enter", RETROK_KP_ENTER, 13, RETROKMOD_NUMLOCK, {typed(13)}},
    {"Esc", RETROK_ESCAPE, 27, 0, {typed(27)}},
    {"a letter types itself", RETROK_a, 'a', 0, {typed('a')}},
    {"Shift+1 types what the layout gives", RETROK_1, '!', RETROKMOD_SHIFT, {typed('!')}},
    {"Ctrl+A", RETROK_a, 0, RETROKMOD_CTRL, {typed(1)}},
    {"Alt+X: its scan code", RETROK_x, 'x', RETROKMOD_ALT, {scan(45)}},
    {"AltGr+Q typing @ is the @", RETROK_q, '@', RETROKMOD_ALT, {typed('@')}},
    {"F1", RETROK_F1, 0, 0, {scan(59)}},
    {"Shift+F1", RETROK_F1, 0, RETROKMOD_SHIFT, {scan(84)}},
    {"F10", RETROK_F10, 0, 0, {scan(68)}},
    {"F12 is the frontend's: nothing", RETROK_F12, 0, 0, {}},
    {"Alt+Enter is the frontend's: nothing", RETROK_RETURN, 13, RETROKMOD_ALT, {}},
    {"Up", RETROK_UP, 0, 0, {scan(72)}},
    {"Insert", RETROK_INSERT, 0, 0, {scan(82)}},
    {"Delete", RETROK_DELETE, 127, 0, {scan(83)}},
    {"keypad 7 without Num Lock is Home", RETROK_KP7, 0, 0, {scan(71)}},
    {"keypad 7 with Num Lock types 7", RETROK_KP7, '7', RETROKMOD_NUMLOCK, {typed('7')}},
    {"e acute in code page 437", RETROK_UNKNOWN, 0xE9, 0, {typed(130)}},
    {"a character code page 437 lacks: nothing", RETROK_UNKNOWN, 0x20AC, 0, {}},
};

TEST(CoreKeyboard, GivesTheWindowsKeys) {
    for (const KeyCase& c : keyCases) {
        // A new list for each row, so that no key of an earlier row can count in this one.
        std::vector<PadKey> keys;
        keyboardKeys(c.keycode, c.character, c.modifiers, keys);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

}  // namespace
