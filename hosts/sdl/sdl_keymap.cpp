#include "hosts/sdl/sdl_keymap.h"

#include "machine/bios_keys.h"
#include "machine/cp437.h"

namespace {

KeyAction character(uint8_t code) { return {KeyAction::character, code, true}; }
KeyAction extended(uint8_t code) { return {KeyAction::extended, code, true}; }

// Grey cursor keys, and the keypad's when Num Lock is off.
int cursorScanCode(SDL_Keycode key, bool num_lock) {
    switch (key) {
        case SDLK_HOME: return scanHome;
        case SDLK_UP: return scanUp;
        case SDLK_PAGEUP: return scanPgUp;
        case SDLK_LEFT: return scanLeft;
        case SDLK_RIGHT: return scanRight;
        case SDLK_END: return scanEnd;
        case SDLK_DOWN: return scanDown;
        case SDLK_PAGEDOWN: return scanPgDn;
        case SDLK_INSERT: return scanInsert;
        case SDLK_DELETE: return scanDelete;
        default: break;
    }
    if (num_lock) return 0;  // the keypad types its digits (text input)
    switch (key) {
        case SDLK_KP_7: return scanHome;
        case SDLK_KP_8: return scanUp;
        case SDLK_KP_9: return scanPgUp;
        case SDLK_KP_4: return scanLeft;
        case SDLK_KP_6: return scanRight;
        case SDLK_KP_1: return scanEnd;
        case SDLK_KP_2: return scanDown;
        case SDLK_KP_3: return scanPgDn;
        case SDLK_KP_0: return scanInsert;
        case SDLK_KP_PERIOD: return scanDelete;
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
    // F12 is the window's own, with any modifiers: the game never sees it.
    if (key == SDLK_F12) return {KeyAction::toggleColourAid, 0, true};

    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return character(keyEnter);
        case SDLK_ESCAPE: return character(keyEsc);
        case SDLK_BACKSPACE: return character(keyBackspace);
        case SDLK_TAB: return character(keyTab);
        case SDLK_F11: return extended(scanF11);
        default: break;
    }

    if (key >= SDLK_F1 && key <= SDLK_F10) {
        const int n = 1 + static_cast<int>(key - SDLK_F1);
        if (alt) return extended(scanAltF(n));
        if (ctrl) return extended(scanCtrlF(n));
        if (shift) return extended(scanShiftF(n));
        return extended(scanF(n));
    }

    if (const int code = cursorScanCode(key, num_lock); code != 0) return extended(static_cast<uint8_t>(code));

    if (key >= SDLK_a && key <= SDLK_z) {
        const int n = static_cast<int>(key - SDLK_a);
        if (left_alt) return extended(letterScanCodes[static_cast<size_t>(n)]);
        if (ctrl && !alt) return character(ctrlLetter(n));
    }
    if (key >= SDLK_0 && key <= SDLK_9 && left_alt) {
        return extended(scanAltDigit(static_cast<int>(key - SDLK_0)));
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
