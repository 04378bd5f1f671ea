#include "hosts/sdl/sdl_keymap.h"

#include <array>

#include "machine/cp437.h"

namespace {

// The PC's scan codes of the letter keys, a to z.
constexpr std::array<uint8_t, 26> letterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

KeyAction character(uint8_t code) { return {KeyAction::character, code, true}; }
KeyAction extended(uint8_t code) { return {KeyAction::extended, code, true}; }

// Grey cursor keys, and the keypad's when Num Lock is off.
int cursorScanCode(SDL_Keycode key, bool num_lock) {
    switch (key) {
        case SDLK_HOME: return 71;
        case SDLK_UP: return 72;
        case SDLK_PAGEUP: return 73;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_END: return 79;
        case SDLK_DOWN: return 80;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        default: break;
    }
    if (num_lock) return 0;  // the keypad types its digits (text input)
    switch (key) {
        case SDLK_KP_7: return 71;
        case SDLK_KP_8: return 72;
        case SDLK_KP_9: return 73;
        case SDLK_KP_4: return 75;
        case SDLK_KP_6: return 77;
        case SDLK_KP_1: return 79;
        case SDLK_KP_2: return 80;
        case SDLK_KP_3: return 81;
        case SDLK_KP_0: return 82;
        case SDLK_KP_PERIOD: return 83;
        default: return 0;
    }
}

}  // namespace

KeyAction mapKeyDown(SDL_Keycode key, uint16_t modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    // Right Alt is AltGr on many layouts: with it alone, letters and digits
    // type what the layout gives them.
    const bool left_alt = (modifiers & KMOD_LALT) != 0;
    const bool num_lock = (modifiers & KMOD_NUM) != 0;

    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt) return {KeyAction::toggleFullscreen, 0, true};
    if (key == SDLK_PRINTSCREEN) return {KeyAction::saveScreenshot, 0, true};

    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return character(13);
        case SDLK_ESCAPE: return character(27);
        case SDLK_BACKSPACE: return character(8);
        case SDLK_TAB: return character(9);
        case SDLK_F11: return extended(133);
        case SDLK_F12: return extended(134);
        default: break;
    }

    if (key >= SDLK_F1 && key <= SDLK_F10) {
        const int n = static_cast<int>(key - SDLK_F1);
        if (alt) return extended(static_cast<uint8_t>(104 + n));
        if (ctrl) return extended(static_cast<uint8_t>(94 + n));
        if (shift) return extended(static_cast<uint8_t>(84 + n));
        return extended(static_cast<uint8_t>(59 + n));
    }

    if (const int code = cursorScanCode(key, num_lock); code != 0) return extended(static_cast<uint8_t>(code));

    if (key >= SDLK_a && key <= SDLK_z) {
        const int n = static_cast<int>(key - SDLK_a);
        if (left_alt) return extended(letterScanCodes[static_cast<size_t>(n)]);
        if (ctrl && !alt) return character(static_cast<uint8_t>(1 + n));
    }
    if (key >= SDLK_0 && key <= SDLK_9 && left_alt) {
        const int digit = static_cast<int>(key - SDLK_0);
        return extended(static_cast<uint8_t>(digit == 0 ? 129 : 119 + digit));
    }

    // With Ctrl or Alt held the BIOS types no ordinary character.
    KeyAction none;
    none.dropText = ctrl || left_alt;
    return none;
}

std::vector<uint8_t> textToCodePage437(const std::string& utf8) {
    std::vector<char32_t> code_points;
    decodeUtf8(utf8, code_points);  // broken sequences are dropped, the rest typed
    std::vector<uint8_t> out;
    for (char32_t code_point : code_points)
        if (const std::optional<uint8_t> character = typedCp437(code_point)) out.push_back(*character);
    return out;
}
