#include "hosts/browser/browser_keymap.h"

#include <array>

#include "machine/bios_keys.h"
#include "machine/cp437.h"

namespace {

// The one code point of a UTF-8 string, or -1 when it holds none or more
// than one (key names such as "Shift" or "ArrowUp").
long singleCodePoint(std::string_view text) {
    std::vector<char32_t> code_points;
    if (!decodeUtf8(text, code_points) || code_points.size() != 1) return -1;
    return static_cast<long>(code_points[0]);
}

struct CodeScan {
    std::string_view code;
    uint8_t scan;
};

// Grey cursor keys.
constexpr std::array<CodeScan, 10> greyCursorKeys = {{
    {"Home", scanHome},
    {"ArrowUp", scanUp},
    {"PageUp", scanPgUp},
    {"ArrowLeft", scanLeft},
    {"ArrowRight", scanRight},
    {"End", scanEnd},
    {"ArrowDown", scanDown},
    {"PageDown", scanPgDn},
    {"Insert", scanInsert},
    {"Delete", scanDelete},
}};

// The keypad's cursor keys, which it gives when Num Lock is off.
constexpr std::array<CodeScan, 10> keypadCursorKeys = {{
    {"Numpad7", scanHome},
    {"Numpad8", scanUp},
    {"Numpad9", scanPgUp},
    {"Numpad4", scanLeft},
    {"Numpad6", scanRight},
    {"Numpad1", scanEnd},
    {"Numpad2", scanDown},
    {"Numpad3", scanPgDn},
    {"Numpad0", scanInsert},
    {"NumpadDecimal", scanDelete},
}};

uint8_t scanCodeIn(const std::array<CodeScan, 10>& table, std::string_view code) {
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
    return typedCp437(static_cast<char32_t>(c));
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

    if (code == "Enter" || code == "NumpadEnter") return character(keyEnter);
    if (code == "Escape") return character(keyEsc);
    if (code == "Backspace") return character(keyBackspace);
    if (code == "Tab") return character(keyTab);
    // The browser keeps F11 (full screen) as well. F12 is the page's own,
    // with any modifiers, as in the window: the game never sees it.
    if (code == "F11") return extended(scanF11, false);
    if (code == "F12") return {BrowserKeyAction::toggleColourAid, 0, true};

    if (const int n = functionKeyNumber(code); n != 0) {
        if (alt) return extended(scanAltF(n));
        if (ctrl) return extended(scanCtrlF(n));
        if (shift) return extended(scanShiftF(n));
        return extended(scanF(n));
    }

    if (const uint8_t scan = scanCodeIn(greyCursorKeys, code); scan != 0) return extended(scan);
    // With Num Lock on the keypad types its digits (the key is then "7" ...);
    // with it off the key names the cursor key ("Home" ...).
    if (const uint8_t scan = scanCodeIn(keypadCursorKeys, code); scan != 0 && singleCodePoint(key) < 0) {
        return extended(scan);
    }

    if (meta) return {};  // the system's and the browser's own commands

    if (const int letter = letterOf(code, key); letter >= 0 && (ctrl || alt)) {
        if (alt) return extended(letterScanCodes[static_cast<size_t>(letter)]);
        return character(ctrlLetter(letter), false);  // Ctrl+R and the like still reach the browser
    }
    if (const int digit = digitOf(code, key); digit >= 0 && alt) {
        return extended(scanAltDigit(digit));
    }

    // With Ctrl or Alt held the BIOS types no ordinary character.
    if (ctrl || alt) return {};

    if (const auto typed = typedCharacter(key)) return character(*typed);
    return {};
}
