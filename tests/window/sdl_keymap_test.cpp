// The window's keyboard: SDL key events to the characters and extended codes
// the PC BIOS gives, and typed text to code page 437.
#include "hosts/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

namespace {

// One key press and the answer expected of mapKeyDown. `code` counts only when `kind` is a
// character or an extended code; in the other rows its 0 is a filler that is not compared.
// `dropText` counts in each row, since it says whether the text that comes with the key is to be
// ignored.
struct KeyCase {
    const char* what;
    SDL_Keycode key;
    uint16_t modifiers;
    KeyAction::Kind kind;
    int code;
    bool dropText;
};

// Short names keep each row of the table on one line; the toggles and the screenshot, used in few
// rows, are spelled out.
constexpr auto C = KeyAction::character;
constexpr auto X = KeyAction::extended;
constexpr auto N = KeyAction::nothing;

// The function keys run in tens by modifier: F1 is 59 plain, 84 with Shift, 94 with Ctrl and 104
// with Alt. Alt goes before Shift, so Alt+Shift+F3 is 104 + 2 = 106. F11 lies outside these runs,
// at 133. The right Alt counts as Alt for F10 and keypad Enter, but with a letter it is AltGr and
// leaves the key to the text.
const KeyCase keyCases[] = {
    {"Enter", SDLK_RETURN, KMOD_NONE, C, 13, true},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, C, 13, true},
    {"Esc", SDLK_ESCAPE, KMOD_NONE, C, 27, true},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, C, 8, true},
    {"Tab", SDLK_TAB, KMOD_NONE, C, 9, true},
    {"Ctrl+A", SDLK_a, KMOD_LCTRL, C, 1, true},
    {"Ctrl+Z", SDLK_z, KMOD_RCTRL, C, 26, true},
    {"F1", SDLK_F1, KMOD_NONE, X, 59, true},
    {"F5", SDLK_F5, KMOD_NUM, X, 63, true},
    {"F10", SDLK_F10, KMOD_NONE, X, 68, true},
    {"F11", SDLK_F11, KMOD_NONE, X, 133, true},
    {"F12 switches the colour marks: the game never sees it", SDLK_F12, KMOD_NONE, KeyAction::toggleColourAid, 0, true},
    {"Shift+F12 too", SDLK_F12, KMOD_LSHIFT, KeyAction::toggleColourAid, 0, true},
    {"Shift+F1", SDLK_F1, KMOD_LSHIFT, X, 84, true},
    {"Shift+F10", SDLK_F10, KMOD_RSHIFT, X, 93, true},
    {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, X, 94, true},
    {"Ctrl+F10", SDLK_F10, KMOD_LCTRL, X, 103, true},
    {"Alt+F1", SDLK_F1, KMOD_LALT, X, 104, true},
    {"Alt+F10", SDLK_F10, KMOD_RALT, X, 113, true},
    {"Alt+Shift+F3 is Alt+F3", SDLK_F3, KMOD_LALT | KMOD_LSHIFT, X, 106, true},
    {"Home", SDLK_HOME, KMOD_NONE, X, 71, true},
    {"Up", SDLK_UP, KMOD_NONE, X, 72, true},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, X, 73, true},
    {"Left", SDLK_LEFT, KMOD_NONE, X, 75, true},
    {"Right", SDLK_RIGHT, KMOD_NONE, X, 77, true},
    {"End", SDLK_END, KMOD_NONE, X, 79, true},
    {"Down", SDLK_DOWN, KMOD_NONE, X, 80, true},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, X, 81, true},
    {"Insert", SDLK_INSERT, KMOD_NONE, X, 82, true},
    {"Delete", SDLK_DELETE, KMOD_NONE, X, 83, true},
    {"grey Up with Num Lock", SDLK_UP, KMOD_NUM, X, 72, true},
    {"keypad 7 without Num Lock is Home", SDLK_KP_7, KMOD_NONE, X, 71, true},
    {"keypad 8 without Num Lock is Up", SDLK_KP_8, KMOD_NONE, X, 72, true},
    {"keypad 9 without Num Lock is PgUp", SDLK_KP_9, KMOD_NONE, X, 73, true},
    {"keypad 4 without Num Lock is Left", SDLK_KP_4, KMOD_NONE, X, 75, true},
    {"keypad 6 without Num Lock is Right", SDLK_KP_6, KMOD_NONE, X, 77, true},
    {"keypad 1 without Num Lock is End", SDLK_KP_1, KMOD_NONE, X, 79, true},
    {"keypad 2 without Num Lock is Down", SDLK_KP_2, KMOD_NONE, X, 80, true},
    {"keypad 3 without Num Lock is PgDn", SDLK_KP_3, KMOD_NONE, X, 81, true},
    {"keypad 0 without Num Lock is Insert", SDLK_KP_0, KMOD_NONE, X, 82, true},
    {"keypad . without Num Lock is Delete", SDLK_KP_PERIOD, KMOD_NONE, X, 83, true},
    {"keypad 7 with Num Lock types its digit", SDLK_KP_7, KMOD_NUM, N, 0, false},
    {"keypad . with Num Lock types its point", SDLK_KP_PERIOD, KMOD_NUM, N, 0, false},
    {"Alt+Q", SDLK_q, KMOD_LALT, X, 16, true},
    {"Alt+P", SDLK_p, KMOD_LALT, X, 25, true},
    {"Alt+A", SDLK_a, KMOD_LALT, X, 30, true},
    {"Alt+L", SDLK_l, KMOD_LALT, X, 38, true},
    {"Alt+Z", SDLK_z, KMOD_LALT, X, 44, true},
    {"Alt+M", SDLK_m, KMOD_LALT | KMOD_CAPS, X, 50, true},
    {"Alt+1", SDLK_1, KMOD_LALT, X, 120, true},
    {"Alt+9", SDLK_9, KMOD_LALT, X, 128, true},
    {"Alt+0", SDLK_0, KMOD_LALT, X, 129, true},
    {"a plain letter comes as text", SDLK_a, KMOD_NONE, N, 0, false},
    {"a shifted letter comes as text", SDLK_a, KMOD_LSHIFT, N, 0, false},
    {"Space comes as text", SDLK_SPACE, KMOD_NONE, N, 0, false},
    {"a digit comes as text", SDLK_5, KMOD_NUM, N, 0, false},
    {"AltGr+Q types what the layout gives", SDLK_q, KMOD_RALT, N, 0, false},
    {"Ctrl+digit gives nothing, and no text", SDLK_1, KMOD_LCTRL, N, 0, true},
    {"Alt+comma gives nothing, and no text", SDLK_COMMA, KMOD_LALT, N, 0, true},
    {"a Shift key alone", SDLK_LSHIFT, KMOD_LSHIFT, N, 0, false},
    {"Alt+Enter switches full screen", SDLK_RETURN, KMOD_LALT, KeyAction::toggleFullscreen, 0, true},
    {"Alt+keypad Enter switches full screen", SDLK_KP_ENTER, KMOD_RALT, KeyAction::toggleFullscreen, 0, true},
    {"Print Screen saves the screen", SDLK_PRINTSCREEN, KMOD_NONE, KeyAction::saveScreenshot, 0, true},
};

TEST(SdlKeymap, KeysGiveTheBiosCodes) {
    for (const KeyCase& c : keyCases) {
        const KeyAction action = mapKeyDown(c.key, c.modifiers);
        EXPECT_EQ(action.kind, c.kind) << c.what;
        if (c.kind == C || c.kind == X) {
            EXPECT_EQ(action.code, c.code) << c.what;
        }
        // The kind alone can't tell this: plain A and Ctrl+1 both give nothing, yet the text of
        // the first must get through and that of the second must not.
        EXPECT_EQ(action.dropText, c.dropText) << c.what;
    }
}

// Every letter with Alt: the scan codes of the PC's three rows of letters.
TEST(SdlKeymap, AltLettersFollowTheKeyboardRows) {
    // The order of the letters matters, as a letter's place in its row is added to the row's first
    // code: E is 16 + 2 = 18.
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // The rows don't join up: P ends the first at 25 and A begins the next at 30, L ends that at
    // 38 and Z begins the last at 44. So each row needs its own start.
    const int first[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; rows[row][i] != '\0'; ++i) {
            // SDL's keycode for a letter is its small ASCII letter, so the rows must stay in lower
            // case for this cast to name real keys.
            const auto key = static_cast<SDL_Keycode>(rows[row][i]);
            // Left Alt, because the right one with a letter is taken as AltGr and gives no code.
            const KeyAction action = mapKeyDown(key, KMOD_LALT);
            EXPECT_EQ(action.kind, X) << rows[row][i];
            EXPECT_EQ(action.code, first[row] + i) << rows[row][i];
        }
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        EXPECT_EQ(mapKeyDown(static_cast<SDL_Keycode>(letter), KMOD_LCTRL).code, letter - 'a' + 1) << letter;
    }
}

// `utf8` ends at its first zero byte, so a row can't hold a NUL character.
struct TextCase {
    const char* what;
    const char* utf8;
    std::vector<uint8_t> expected;
};

TEST(SdlKeymap, TextBecomesCodePage437) {
    // Some strings are split in two because a hex escape takes in every hex digit after it:
    // without the break, the b after \xAC would become part of the escape. In the broken row, C3
    // lacks its second byte, so d stands by itself, and E2 96 is cut off by the end of the string.
    // The overlong bytes E0 81 81 would decode to 0x41, the letter A, which must not appear.
    const TextCase cases[] = {
        {"plain ASCII", "aZ 9\\~", {'a', 'Z', ' ', '9', '\\', '~'}},
        {"accented letters", "\xC3\xA9\xC3\xBC\xC3\x87", {130, 129, 128}},  // é ü Ç
        {"pound and yen", "\xC2\xA3\xC2\xA5", {156, 157}},
        {"alpha, full block, half blocks", "\xCE\xB1\xE2\x96\x88\xE2\x96\x84\xE2\x96\x80", {224, 219, 220, 223}},
        {"no-break space is 255", "\xC2\xA0", {255}},
        {"euro sign has no place: dropped",
         "a\xE2\x82\xAC"
         "b",
         {'a', 'b'}},
        {"emoji dropped", "\xF0\x9F\x98\x80x", {'x'}},
        {"control characters dropped",
         "\x01\x1b\x7f"
         "c",
         {'c'}},
        {"broken sequence dropped, what follows kept",
         "\xC3"
         "d\xE2\x96",
         {'d'}},
        {"overlong encoding dropped",
         "\xE0\x81\x81"
         "e",
         {'e'}},
    };
    // Whole vectors are compared, so a dropped character must leave no substitute byte behind.
    for (const TextCase& c : cases) EXPECT_EQ(textToCodePage437(c.utf8), c.expected) << c.what;
}

}  // namespace
