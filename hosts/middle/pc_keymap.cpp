/*
 * Turns a named key and its modifiers into one KeyAction by a chain of tests in which the first
 * match wins. mapPcKey tries the host's own keys, then the keys with fixed characters, the
 * function keys, the cursor keys, and last letters and digits with Ctrl or Alt. A key that matches
 * none comes back as nothing, with dropText telling the host whether its text still counts.
 */
#include "hosts/middle/pc_keymap.h"

#include <cstddef>

#include "machine/bios_keys.h"

namespace {

KeyAction character(uint8_t code) { return {KeyAction::character, code, true}; }
KeyAction extended(uint8_t code) { return {KeyAction::extended, code, true}; }

// Grey cursor keys, and the keypad's when Num Lock is off.
int cursorScanCode(PcKey key, bool num_lock) {
    switch (key.name) {
        case PcKey::home: return scanHome;
        case PcKey::up: return scanUp;
        case PcKey::pageUp: return scanPgUp;
        case PcKey::left: return scanLeft;
        case PcKey::right: return scanRight;
        case PcKey::end: return scanEnd;
        case PcKey::down: return scanDown;
        case PcKey::pageDown: return scanPgDn;
        case PcKey::insert: return scanInsert;
        case PcKey::deleteKey: return scanDelete;
        default: break;
    }
    if (num_lock) return 0;  // the keypad types its digits (text input)
    if (key.name == PcKey::keypadPeriod) return scanDelete;
    if (key.name != PcKey::keypadDigit) return 0;
    // Indexed by the digit: 7 gives Home, while 5 has no cursor key and gives 0, which the caller
    // takes as no match.
    static const int keypad[10] = {scanInsert, scanEnd, scanDown, scanPgDn, scanLeft, 0, scanRight, scanHome, scanUp, scanPgUp};
    return key.index >= 0 && key.index <= 9 ? keypad[key.index] : 0;
}

}  // namespace

KeyAction mapPcKey(PcKey key, PcModifiers modifiers) {
    const bool shift = modifiers.shift, ctrl = modifiers.ctrl, alt = modifiers.alt, left_alt = modifiers.leftAlt;
    const bool enter = key.name == PcKey::enter || key.name == PcKey::keypadEnter;
    // Must come before the plain Enter below, which would otherwise hand Alt+Enter to the game.
    if (enter && alt) return {KeyAction::toggleFullscreen, 0, true};
    if (key.name == PcKey::printScreen) return {KeyAction::saveScreenshot, 0, true};
    // F12 is the host's own, with any modifiers: the game never sees it.
    if (key.name == PcKey::function && key.index == 12) return {KeyAction::toggleColourAid, 0, true};

    if (enter) return character(keyEnter);
    if (key.name == PcKey::escape) return character(keyEsc);
    if (key.name == PcKey::backspace) return character(keyBackspace);
    if (key.name == PcKey::tab) return character(keyTab);
    if (key.name == PcKey::function && key.index == 11) return extended(scanF11);

    if (key.name == PcKey::function && key.index >= 1 && key.index <= 10) {
        const int n = key.index;
        // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift.
        if (alt) return extended(scanAltF(n));
        if (ctrl) return extended(scanCtrlF(n));
        if (shift) return extended(scanShiftF(n));
        return extended(scanF(n));
    }

    if (const int code = cursorScanCode(key, modifiers.numLock); code != 0) return extended(static_cast<uint8_t>(code));

    if (key.name == PcKey::letter && key.index >= 0 && key.index < 26) {
        if (left_alt) return extended(letterScanCodes[static_cast<size_t>(key.index)]);
        // When alt is set without leftAlt, Ctrl+letter gives no control character and falls to the
        // end, where ctrl still drops its text.
        if (ctrl && !alt) return character(ctrlLetter(key.index));
    }
    if (key.name == PcKey::digit && left_alt) return extended(scanAltDigit(key.index));

    // With Ctrl or Alt held the BIOS types no ordinary character.
    KeyAction none;
    // Right Alt alone leaves this false, so what the layout types with it still arrives as text.
    none.dropText = ctrl || left_alt;
    return none;
}
