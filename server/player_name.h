// The names on the table: what the server takes as a player's name.
#pragma once

#include <string>

constexpr size_t maxNameCharacters = 24;

// "" when `name` may stand on the table: 1 to 24 characters of UTF-8 with
// no control character (C0, DEL or C1); else why not, in one line.
std::string nameFault(const std::string& name);
