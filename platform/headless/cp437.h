// Code page 437 and Unicode, for printing the text console as UTF-8 and for
// turning typed UTF-8 text back into PC characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The Unicode character a PC character shows as (0 shows as a blank).
char32_t cp437ToUnicode(uint8_t character);

// The PC character that shows as this Unicode character, if any.
std::optional<uint8_t> unicodeToCp437(char32_t code_point);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t code_point);

// The UTF-8 text of a string of PC characters.
std::string cp437ToUtf8(const std::string& text);
