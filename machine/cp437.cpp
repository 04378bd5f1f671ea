/*
 * Converts between the PC's 256-character set, Unicode and UTF-8, with one table of glyphs serving
 * both directions: indexed by character one way, searched the other way. Text for display goes
 * byte by byte through the table and then the UTF-8 encoder. Input goes the other way, with
 * decodeUtf8 giving code points that either of two lookups can turn into characters: one takes
 * control characters and their glyphs, the other only what counts as typed text.
 */
#include "machine/cp437.h"

#include <array>

namespace {

// What each of the 256 characters looks like on a PC screen: the control
// characters show their glyphs (smileys, card suits, arrows ...), 127 is the
// house, 128 to 255 the accented letters, box drawing and Greek of the PC's
// character set.
// clang-format off
constexpr std::array<char32_t, 256> glyphs = {
    // 0 to 31
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 32 to 127
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 128 to 159
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160 to 191
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 192 to 223
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224 to 255
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

}  // namespace

// A byte cannot index outside the 256 entries. Character 0 comes out as a space.
char32_t cp437ToUnicode(uint8_t character) { return glyphs[character]; }

// Looks past ASCII in the upper half first, then among the glyphs of the control characters, then
// at the house: U+2665, the heart, gives 3. Code points without a glyph in the table give nothing.
std::optional<uint8_t> unicodeToCp437(char32_t code_point) {
    // Plain ASCII stands for itself (the control characters too, so that
    // typed text passes them through unchanged).
    if (code_point < 128) return static_cast<uint8_t>(code_point);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int character = 128; character < 256; ++character)
        if (glyphs[character] == code_point) return static_cast<uint8_t>(character);
    // Starts at 1, as the entry for 0 is a space, which the ASCII test has already answered.
    for (int character = 1; character < 32; ++character)
        if (glyphs[character] == code_point) return static_cast<uint8_t>(character);
    if (code_point == glyphs[127]) return uint8_t{127};
    return std::nullopt;
}

// Puts the high bits in the lead byte and six bits in each byte after it: U+00E9 becomes C3 A9,
// and U+2502 becomes E2 94 82. The code point is not checked, so the caller must pass a valid one.
void appendUtf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// Control bytes turn into their glyphs as well: a 10 in the text comes out as U+25D9, not as a
// line break.
std::string cp437ToUtf8(const std::string& text) {
    std::string out;
    for (char c : text) appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(c)));
    return out;
}

// Stricter than unicodeToCp437: control characters, 127 and the glyphs of 1 to 31 give nothing.
// Two Greek letters that look like characters of the set are accepted in their place.
std::optional<uint8_t> typedCp437(char32_t code_point) {
    if (code_point >= 0x20 && code_point <= 0x7E) return static_cast<uint8_t>(code_point);
    if (code_point == 0x03B2) return uint8_t{225};  // beta, for the sharp s
    if (code_point == 0x03BC) return uint8_t{230};  // Greek mu, for the micro sign
    for (int character = 128; character < 256; ++character)
        if (glyphs[character] == code_point) return static_cast<uint8_t>(character);
    return std::nullopt;
}

// Appends to `code_points` without clearing it. Invalid sequences are left out and decoding goes
// on after them, so a false result still comes with everything that could be read.
bool decodeUtf8(std::string_view text, std::vector<char32_t>& code_points) {
    bool all_valid = true;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length = 1;
        char32_t c = lead;
        if (lead < 0x80) {
            code_points.push_back(c);
            ++i;
            continue;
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
            all_valid = false;  // a stray continuation byte, or a lead no sequence has
            ++i;
            continue;
        }
        size_t taken = 1;
        // Stops before the first byte that does not continue the sequence and leaves it for the
        // next round: in E2 41 the E2 is dropped and the 41 is still read as "A".
        while (taken < length && i + taken < text.size() && (static_cast<uint8_t>(text[i + taken]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<uint8_t>(text[i + taken]) & 0x3F);
            ++taken;
        }
        i += taken;
        // A value that fits a shorter form is refused: E0 80 AF would give 2F, a plain slash.
        // Two-byte sequences need no such test, since the leads C0 and C1 are refused above.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        // The lead F4 can still exceed Unicode's range (F4 90 80 80 gives 110000), and D800 to
        // DFFF are surrogates, which are not characters. `i` has already moved on, so the loop
        // cannot get stuck here.
        if (taken < length || overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            all_valid = false;
            continue;
        }
        code_points.push_back(c);
    }
    return all_valid;
}
