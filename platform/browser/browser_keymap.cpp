#include "platform/browser/browser_keymap.h"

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

int codePage437Of(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
    if (c == 0x03B2) return 225;  // beta, typed for the sharp s that shares its place
    if (c == 0x03BC) return 230;  // Greek mu, for the micro sign
    for (int i = 0; i < 128; ++i) {
        if (upperHalf[static_cast<size_t>(i)] == c) return 128 + i;
    }
    return -1;
}

// The one code point of a UTF-8 string, or -1 when it holds none or more
// than one (key names such as "Shift" or "ArrowUp").
long singleCodePoint(std::string_view text) {
    if (text.empty()) return -1;
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    char32_t c = lead;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return -1;
    }
    if (text.size() != length) return -1;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return -1;
        c = (c << 6) | (next & 0x3F);
    }
    if ((length == 2 && c < 0x80) || (length == 3 && c < 0x800) || (length == 4 && c < 0x10000)) return -1;
    return static_cast<long>(c);
}

// The PC's scan codes of the letter keys, a to z.
constexpr std::array<uint8_t, 26> letterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

struct CodeScan {
    std::string_view code;
    uint8_t scan;
};

// Grey cursor keys.
constexpr std::array<CodeScan, 10> greyCursorKeys = {{
    {"Home", 71}, {"ArrowUp", 72}, {"PageUp", 73}, {"ArrowLeft", 75}, {"ArrowRight", 77},
    {"End", 79}, {"ArrowDown", 80}, {"PageDown", 81}, {"Insert", 82}, {"Delete", 83},
}};

// The keypad's cursor keys, which it gives when Num Lock is off.
constexpr std::array<CodeScan, 10> keypadCursorKeys = {{
    {"Numpad7", 71}, {"Numpad8", 72}, {"Numpad9", 73}, {"Numpad4", 75}, {"Numpad6", 77},
    {"Numpad1", 79}, {"Numpad2", 80}, {"Numpad3", 81}, {"Numpad0", 82}, {"NumpadDecimal", 83},
}};

int scanCodeIn(const std::array<CodeScan, 10>& table, std::string_view code) {
    for (const auto& entry : table) {
        if (entry.code == code) return entry.scan;
    }
    return 0;
}

BrowserKeyAction character(uint8_t code, bool prevent = true) { return {BrowserKeyAction::character, code, prevent}; }
BrowserKeyAction extended(uint8_t code, bool prevent = true) { return {BrowserKeyAction::extended, code, prevent}; }

// F1..F10 as 1..10, from the physical key; 0 for any other.
int functionKeyNumber(std::string_view code) {
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
    int n = 0;
    for (size_t i = 1; i < code.size(); ++i) {
        if (code[i] < '0' || code[i] > '9') return 0;
        n = n * 10 + (code[i] - '0');
    }
    return n >= 1 && n <= 10 ? n : 0;
}

// The letter a key stands for under Ctrl or Alt: what the layout types,
// or, where Alt makes it type something else (an Option character), the
// letter on the physical key. -1 when it is no letter key.
int letterOf(std::string_view code, std::string_view key) {
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return c - 'a';
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (static_cast<unsigned char>(c) < 0x80) return -1;  // the layout has another character there
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A';
    return -1;
}

// Likewise for the digit keys of the main block (not the keypad): 0..9 or -1.
int digitOf(std::string_view code, std::string_view key) {
    if (code.size() != 6 || code.substr(0, 5) != "Digit") return -1;
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= '0' && c <= '9') return c - '0';
        if (static_cast<unsigned char>(c) < 0x80) return -1;
    }
    return code[5] - '0';
}

}  // namespace

std::optional<uint8_t> typedCharacter(std::string_view key) {
    const long c = singleCodePoint(key);
    if (c < 0) return std::nullopt;
    const int code = codePage437Of(static_cast<char32_t>(c));
    if (code < 0) return std::nullopt;
    return static_cast<uint8_t>(code);
}

BrowserKeyAction mapBrowserKeyDown(std::string_view code, std::string_view key, unsigned modifiers) {
    const bool alt_graph = (modifiers & browserAltGraph) != 0;
    const bool shift = (modifiers & browserShift) != 0;
    // AltGr types what the layout puts on the key's third level: the Ctrl
    // and Alt that some systems report with it are not commands.
    const bool ctrl = (modifiers & browserCtrl) != 0 && !alt_graph;
    const bool alt = (modifiers & browserAlt) != 0 && !alt_graph;
    const bool meta = (modifiers & browserMeta) != 0;

    if ((code == "Enter" || code == "NumpadEnter") && alt) return {BrowserKeyAction::toggleFullscreen, 0, true};

    if (code == "Enter" || code == "NumpadEnter") return character(13);
    if (code == "Escape") return character(27);
    if (code == "Backspace") return character(8);
    if (code == "Tab") return character(9);
    // The browser keeps F11 (full screen) and F12 (its tools) as well.
    if (code == "F11") return extended(133, false);
    if (code == "F12") return extended(134, false);

    if (const int n = functionKeyNumber(code); n != 0) {
        if (alt) return extended(static_cast<uint8_t>(103 + n));
        if (ctrl) return extended(static_cast<uint8_t>(93 + n));
        if (shift) return extended(static_cast<uint8_t>(83 + n));
        return extended(static_cast<uint8_t>(58 + n));
    }

    if (const int scan = scanCodeIn(greyCursorKeys, code); scan != 0) return extended(static_cast<uint8_t>(scan));
    // With Num Lock on the keypad types its digits (the key is then "7" ...);
    // with it off the key names the cursor key ("Home" ...).
    if (const int scan = scanCodeIn(keypadCursorKeys, code); scan != 0 && singleCodePoint(key) < 0) {
        return extended(static_cast<uint8_t>(scan));
    }

    if (meta) return {};  // the system's and the browser's own commands

    if (const int letter = letterOf(code, key); letter >= 0 && (ctrl || alt)) {
        if (alt) return extended(letterScanCodes[static_cast<size_t>(letter)]);
        return character(static_cast<uint8_t>(1 + letter), false);  // Ctrl+R and the like still reach the browser
    }
    if (const int digit = digitOf(code, key); digit >= 0 && alt) {
        return extended(static_cast<uint8_t>(digit == 0 ? 129 : 119 + digit));
    }

    // With Ctrl or Alt held the BIOS types no ordinary character.
    if (ctrl || alt) return {};

    if (const auto typed = typedCharacter(key)) return character(*typed);
    return {};
}
