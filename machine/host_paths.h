// Host paths are UTF-8 strings throughout the program (as Linux gives them,
// and as the Windows build's manifest makes its plain-string calls take
// them). std::filesystem reads plain strings in a code page of its own on
// some systems, so paths go to and from it only through these.
//
// The game's own text, DOS names included, is in the PC's characters (code
// page 437): the data path the player types in the menu holds "ä" as 132.
// Such a name reaches the host through hostText, as UTF-8 (which the
// Windows build's paths turn into UTF-16), and a name found on disk comes
// back through pcText.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The path a UTF-8 string names. Bytes that are not UTF-8 stand for the
// characters U+0080..U+00FF of the same numbers (where the system checks
// that, Windows), so that such a name is merely not found.
std::filesystem::path hostPath(const std::string& utf8);

// A path as UTF-8.
std::string utf8Path(const std::filesystem::path& path);

// PC characters as UTF-8: ASCII (its control characters too) as it stands,
// each of 128..255 as the character it shows on the PC's screen ("\x84" is
// "ä", 179 the box drawing line U+2502).
std::string hostText(std::string_view pc_text);

// UTF-8 as PC characters, the other way round; none when the text holds a
// character the PC's set lacks, or bytes that are no UTF-8 (a file so named
// cannot be named from the game). Greek beta and mu give 225 and 230, the
// sharp s and the micro sign that share their places, as on the keyboard.
std::optional<std::string> pcText(std::string_view utf8);

// The same for showing a host's name to the player: each character the PC
// lacks, and each byte that is no UTF-8, as "?".
std::string shownPcText(std::string_view utf8);

// The host path a DOS name (or one component of it) stands for.
std::filesystem::path hostPathOfDosName(std::string_view dos_name);
