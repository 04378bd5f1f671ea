/*
 * Turns one key press into at most one key for the game. The keycode is put into the keymap's
 * terms and judged there together with the modifiers. Only where the keymap has nothing to say
 * does the character the frontend reports count, as the window's text input would.
 */
#include "hosts/libretro/core_keyboard.h"

#include <libretro.h>

#include "hosts/middle/pc_keymap.h"
#include "machine/cp437.h"

namespace {

PcKey pcKeyOf(unsigned keycode) {
    switch (keycode) {
        case RETROK_RETURN: return {PcKey::enter, 0};
        case RETROK_KP_ENTER: return {PcKey::keypadEnter, 0};
        case RETROK_ESCAPE: return {PcKey::escape, 0};
        case RETROK_BACKSPACE: return {PcKey::backspace, 0};
        case RETROK_TAB: return {PcKey::tab, 0};
        case RETROK_HOME: return {PcKey::home, 0};
        case RETROK_UP: return {PcKey::up, 0};
        case RETROK_PAGEUP: return {PcKey::pageUp, 0};
        case RETROK_LEFT: return {PcKey::left, 0};
        case RETROK_RIGHT: return {PcKey::right, 0};
        case RETROK_END: return {PcKey::end, 0};
        case RETROK_DOWN: return {PcKey::down, 0};
        case RETROK_PAGEDOWN: return {PcKey::pageDown, 0};
        case RETROK_INSERT: return {PcKey::insert, 0};
        case RETROK_DELETE: return {PcKey::deleteKey, 0};
        case RETROK_KP_PERIOD: return {PcKey::keypadPeriod, 0};
        case RETROK_PRINT: return {PcKey::printScreen, 0};
        default: break;
    }
    // The ranges rest on libretro's codes running without gaps: RETROK_F3 gives 1 + 2 = 3, and
    // RETROK_c gives letter 2, counted from 0.
    if (keycode >= RETROK_F1 && keycode <= RETROK_F12) return {PcKey::function, 1 + static_cast<int>(keycode - RETROK_F1)};
    if (keycode >= RETROK_KP0 && keycode <= RETROK_KP9) return {PcKey::keypadDigit, static_cast<int>(keycode - RETROK_KP0)};
    if (keycode >= RETROK_a && keycode <= RETROK_z) return {PcKey::letter, static_cast<int>(keycode - RETROK_a)};
    if (keycode >= RETROK_0 && keycode <= RETROK_9) return {PcKey::digit, static_cast<int>(keycode - RETROK_0)};
    return {};
}

}  // namespace

void keyboardKeys(unsigned keycode, uint32_t character, uint16_t modifiers, std::vector<PadKey>& keys) {
    PcModifiers pc;
    pc.shift = (modifiers & RETROKMOD_SHIFT) != 0;
    pc.ctrl = (modifiers & RETROKMOD_CTRL) != 0;
    pc.alt = (modifiers & RETROKMOD_ALT) != 0;
    pc.numLock = (modifiers & RETROKMOD_NUMLOCK) != 0;
    // The frontend names no side of Alt: where Alt with a letter or digit
    // types a character of its own, it is AltGr.
    const PcKey key = pcKeyOf(keycode);
    // A letter's or digit's keycode is its plain ASCII code. Alt+Q that types '@' brings character
    // 64 with keycode 113, so it counts as AltGr and leftAlt stays false; with character 0 or 'q'
    // it is the left Alt.
    const bool typed_other = character != 0 && character != keycode;
    pc.leftAlt = pc.alt && !((key.name == PcKey::letter || key.name == PcKey::digit) && typed_other);
    const KeyAction action = mapPcKey(key, pc);
    if (action.kind == KeyAction::character || action.kind == KeyAction::extended) {
        keys.push_back({action.kind == KeyAction::extended, action.code});
        return;
    }
    // Any other action ends here without a key, and so does one that asks for its text to be
    // dropped, lest the character come through after all.
    if (action.kind != KeyAction::nothing || action.dropText || character == 0) return;
    // A character that code page 437 lacks gives no key.
    if (const std::optional<uint8_t> typed = typedCp437(static_cast<char32_t>(character))) keys.push_back({false, *typed});
}
