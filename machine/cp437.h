// Code page 437, the PC's character set, and Unicode: for printing the text
// console as UTF-8 and for turning typed UTF-8 text (from a script, a window
// or a browser) back into PC characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Unicode character a PC character shows as (0 shows as a blank).
char32_t cp437ToUnicode(uint8_t character);

// The PC character that shows as this Unicode character, if any.
std::optional<uint8_t> unicodeToCp437(char32_t code_point);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t code_point);

// The UTF-8 text of a string of PC characters.
std::string cp437ToUtf8(const std::string& text);

// The PC character a typed Unicode character gives on the keyboard: the
// printable ASCII characters and the upper half of the character set (with
// Greek beta for the sharp s and mu for the micro sign, which share their
// places); none for control characters and for what the set lacks.
std::optional<uint8_t> typedCp437(char32_t code_point);

// The code points of UTF-8 text. A broken, overlong or out-of-range sequence
// is skipped (decoding goes on at the byte that broke it) and makes the
// result false.
bool decodeUtf8(std::string_view text, std::vector<char32_t>& code_points);
