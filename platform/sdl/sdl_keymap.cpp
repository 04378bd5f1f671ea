/*
 * Turns SDL key presses and typed UTF-8 text into the codes a PC's BIOS would give, along two
 * separate paths. mapKeyDown settles keys that are commands, control characters or extended codes.
 * For other keys it returns a default action whose dropText says whether the text belonging to
 * that press is to be ignored. Ordinary characters come through textToCodePage437, which decodes
 * the text and looks up each character with codePage437Of. No state is kept between calls, so the
 * result depends on the arguments alone.
 */
#include "platform/sdl/sdl_keymap.h"

#include <array>

namespace {

// Code page 437, characters 128 to 255, as Unicode.
constexpr std::array<char32_t, 128> upperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Gives -1 for a character without a place, control characters and 0x7F included. Above ASCII the
// code is 128 plus the table index: 0x00E9 is at index 2, so it gives 130.
int codePage437Of(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
    if (c == 0x03B2) return 225;  // beta, typed for the sharp s that shares its place
    if (c == 0x03BC) return 230;  // Greek mu, for the micro sign
    for (int i = 0; i < 128; ++i) {
        if (upperHalf[static_cast<size_t>(i)] == c) return 128 + i;
    }
    return -1;
}

// The PC's scan codes of the letter keys, a to z.
constexpr std::array<uint8_t, 26> letterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

KeyAction character(uint8_t code) { return {KeyAction::character, code, true}; }
KeyAction extended(uint8_t code) { return {KeyAction::extended, code, true}; }

// Grey cursor keys, and the keypad's when Num Lock is off.
int cursorScanCode(SDL_Keycode key, bool num_lock) {
    // The grey keys are matched before Num Lock is considered, so they give a code in either
    // state. 0 can stand for "no cursor key" because the real codes run from 71 to 83.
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

    // Must come before the switch below, which would turn Enter into character 13 whatever the
    // modifiers.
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

    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift. Shift+F3 has n = 2 and
    // gives 86.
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
        // Ctrl+A to Ctrl+Z become characters 1 to 26, so Ctrl+C gives 3.
        if (ctrl && !alt) return character(static_cast<uint8_t>(1 + n));
    }
    if (key >= SDLK_0 && key <= SDLK_9 && left_alt) {
        const int digit = static_cast<int>(key - SDLK_0);
        // 0 follows 9, as on the keyboard's top row: 1 gives 120, 9 gives 128 and 0 gives 129.
        return extended(static_cast<uint8_t>(digit == 0 ? 129 : 119 + digit));
    }

    // With Ctrl or Alt held the BIOS types no ordinary character.
    KeyAction none;
    none.dropText = ctrl || left_alt;
    return none;
}

// Characters that code page 437 lacks are left out without a substitute, so the result can be
// shorter than the text, or empty.
std::vector<uint8_t> textToCodePage437(const std::string& utf8) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 1;
        char32_t c = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to the
            // branch that skips one byte. That is why the overlong test further down needs no
            // two-byte case.
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0x80) {
            ++i;  // a stray continuation or invalid byte
            continue;
        }
        // A sequence cut short by the end of the string is never read: the loop below is skipped,
        // and i then moves past the end.
        bool valid = i + static_cast<size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                length = k;  // resume at the byte that broke the sequence
            } else {
                // Each continuation byte adds six bits: 0xC3 0xA9 starts with c = 3 and becomes
                // 0xE9.
                c = (c << 6) | (next & 0x3F);
            }
        }
        // Advancing before the checks lets each continue below move on; length is at least 1, so
        // the loop ends.
        i += static_cast<size_t>(length);
        if (!valid) continue;
        // Without this, 0xE0 0x81 0x81 would decode to 0x41 and pass as the letter A.
        if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000)) continue;  // overlong
        if (const int code = codePage437Of(c); code >= 0) out.push_back(static_cast<uint8_t>(code));
    }
    return out;
}
