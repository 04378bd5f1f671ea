/*
 * Checks a player's name by decoding it one code point at a time, stopping at the first bad byte
 * sequence or control character. Length is judged last and in code points, so 24 two-byte letters
 * pass although they fill 48 bytes.
 */
#include "server/player_name.h"

#include <cstdint>

namespace {

// The next code point of UTF-8 at `pos`, moving on; -1 for bytes that are
// no UTF-8 (overlong forms, surrogates and numbers past U+10FFFF included).
int32_t nextCodePoint(const std::string& text, size_t& pos) {
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(pos);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || pos + length > text.size()) return -1;
    // The mask strips the length bits from the lead byte: for C3 A9 it is 0x1f, leaving 3, and the
    // next byte's six bits make it 0xE9.
    int32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xc0) != 0x80) return -1;
        code = (code << 6) | (byte(pos + i) & 0x3f);
    }
    static const int32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum for each length refuses overlong forms: C0 80 decodes to 0, below 0x80.
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return -1;
    pos += length;
    return code;
}

}  // namespace

std::string nameFault(const std::string& name) {
    if (name.empty()) return "the name is empty";
    size_t characters = 0;
    for (size_t pos = 0; pos < name.size();) {
        const int32_t code = nextCodePoint(name, pos);
        if (code < 0) return "the name is not UTF-8";
        if (code < 0x20 || (code >= 0x7f && code < 0xa0)) return "the name holds a control character";
        ++characters;
    }
    if (characters > maxNameCharacters) return "the name is longer than 24 characters";
    return "";
}
