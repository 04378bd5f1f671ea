/*
 * Translates SDL's key codes, modifier bits and typed text into the terms of the shared keymap and
 * of code page 437. A key press goes through pcKeyOf and a PcModifiers to mapPcKey, which chooses
 * the action; text is decoded to code points and then turned into characters one by one. Nothing
 * is kept between calls.
 */
#include "hosts/sdl/sdl_keymap.h"

#include "machine/cp437.h"

namespace {

// SDL's key code as the keymap's name for the key.
PcKey pcKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN: return {PcKey::enter, 0};
        case SDLK_KP_ENTER: return {PcKey::keypadEnter, 0};
        case SDLK_ESCAPE: return {PcKey::escape, 0};
        case SDLK_BACKSPACE: return {PcKey::backspace, 0};
        case SDLK_TAB: return {PcKey::tab, 0};
        case SDLK_HOME: return {PcKey::home, 0};
        case SDLK_UP: return {PcKey::up, 0};
        case SDLK_PAGEUP: return {PcKey::pageUp, 0};
        case SDLK_LEFT: return {PcKey::left, 0};
        case SDLK_RIGHT: return {PcKey::right, 0};
        case SDLK_END: return {PcKey::end, 0};
        case SDLK_DOWN: return {PcKey::down, 0};
        case SDLK_PAGEDOWN: return {PcKey::pageDown, 0};
        case SDLK_INSERT: return {PcKey::insert, 0};
        case SDLK_DELETE: return {PcKey::deleteKey, 0};
        // Keypad 0 needs its own case: SDL numbers it after keypad 9, outside the range tested
        // below.
        case SDLK_KP_0: return {PcKey::keypadDigit, 0};
        case SDLK_KP_PERIOD: return {PcKey::keypadPeriod, 0};
        case SDLK_PRINTSCREEN: return {PcKey::printScreen, 0};
        default: break;
    }
    // SDL's codes run on without a gap within each of these ranges, so a subtraction gives the
    // number: F5 is 1 + 4 = 5, while letters count from 0, so c is 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) return {PcKey::function, 1 + static_cast<int>(key - SDLK_F1)};
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return {PcKey::keypadDigit, 1 + static_cast<int>(key - SDLK_KP_1)};
    if (key >= SDLK_a && key <= SDLK_z) return {PcKey::letter, static_cast<int>(key - SDLK_a)};
    if (key >= SDLK_0 && key <= SDLK_9) return {PcKey::digit, static_cast<int>(key - SDLK_0)};
    return {};
}

}  // namespace

// The shift, ctrl and alt masks cover both sides of the keyboard, so the left Alt key sets alt and
// leftAlt, the right one alt alone.
KeyAction mapKeyDown(SDL_Keycode key, uint16_t modifiers) {
    PcModifiers pc;
    pc.shift = (modifiers & KMOD_SHIFT) != 0;
    pc.ctrl = (modifiers & KMOD_CTRL) != 0;
    pc.alt = (modifiers & KMOD_ALT) != 0;
    pc.leftAlt = (modifiers & KMOD_LALT) != 0;
    pc.numLock = (modifiers & KMOD_NUM) != 0;
    return mapPcKey(pcKeyOf(key), pc);
}

std::vector<uint8_t> textToCodePage437(const std::string& utf8) {
    std::vector<char32_t> code_points;
    decodeUtf8(utf8, code_points);  // broken sequences are dropped, the rest typed
    std::vector<uint8_t> out;
    // The order is kept, but the result may be shorter than the text, or empty.
    for (char32_t code_point : code_points)
        if (const std::optional<uint8_t> character = typedCp437(code_point)) out.push_back(*character);
    return out;
}
