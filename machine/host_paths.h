// Host paths are UTF-8 strings throughout the program (as Linux gives them,
// and as the Windows build's manifest makes its plain-string calls take
// them). std::filesystem reads plain strings in a code page of its own on
// some systems, so paths go to and from it only through these two.
#pragma once

#include <filesystem>
#include <string>

// The path a UTF-8 string names. Bytes that are not UTF-8 (a name typed in
// code page 437, say) stand for the characters U+0080..U+00FF of the same
// numbers, so that such a name is merely not found.
std::filesystem::path hostPath(const std::string& utf8);

// A path as UTF-8.
std::string utf8Path(const std::filesystem::path& path);
