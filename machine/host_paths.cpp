#include "machine/host_paths.h"

#include <system_error>
#include <vector>

#include "machine/cp437.h"

namespace fs = std::filesystem;

namespace {

std::u8string asChar8(const std::string& text) { return std::u8string(text.begin(), text.end()); }

// Each byte as the character of its number, in UTF-8.
std::u8string bytesAsCharacters(const std::string& text) {
    std::u8string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(static_cast<char8_t>(byte));
        } else {
            out.push_back(static_cast<char8_t>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char8_t>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

// The PC character of a code point in a host's text. ASCII is itself: in a
// name the control characters are bytes, not the glyphs the screen shows for
// them, and so the way back from hostText gives them again.
std::optional<uint8_t> pcCharacter(char32_t code_point) {
    if (code_point < 0x80) return static_cast<uint8_t>(code_point);
    return typedCp437(code_point);
}

// The PC characters of UTF-8 text, with "?" for each character the set
// lacks and each byte that starts no UTF-8 character; false when there was
// any. A character's bytes are the shortest run from where it starts that
// decodes as one character (a valid sequence is the only valid reading of
// its bytes).
bool toPcText(std::string_view utf8, std::string& out) {
    bool complete = true;
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        std::optional<uint8_t> character;
        size_t length = 1;
        for (size_t n = 1; n <= 4 && i + n <= utf8.size(); ++n) {
            std::vector<char32_t> code_points;
            if (decodeUtf8(utf8.substr(i, n), code_points) && code_points.size() == 1) {
                character = pcCharacter(code_points[0]);
                length = n;
                break;
            }
        }
        if (!character) complete = false;
        out.push_back(character ? static_cast<char>(*character) : '?');
        i += length;
    }
    return complete;
}

}  // namespace

fs::path hostPath(const std::string& utf8) {
    try {
        return fs::path(asChar8(utf8));
    } catch (const std::system_error&) {
        return fs::path(bytesAsCharacters(utf8));  // not UTF-8: where the system checks that (Windows)
    }
}

std::string utf8Path(const fs::path& path) {
    try {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::system_error&) {
        // A name the system holds that is no Unicode (Windows): as the
        // system's own string, or nothing.
        try {
            return path.string();
        } catch (const std::system_error&) {
            return {};
        }
    }
}

std::string hostText(std::string_view pc_text) {
    std::string out;
    out.reserve(pc_text.size());
    for (const char c : pc_text) {
        const auto character = static_cast<uint8_t>(c);
        if (character < 0x80) {
            out.push_back(c);
        } else {
            appendUtf8(out, cp437ToUnicode(character));
        }
    }
    return out;
}

std::optional<std::string> pcText(std::string_view utf8) {
    std::string out;
    if (!toPcText(utf8, out)) return std::nullopt;
    return out;
}

std::string shownPcText(std::string_view utf8) {
    std::string out;
    toPcText(utf8, out);
    return out;
}

fs::path hostPathOfDosName(std::string_view dos_name) { return hostPath(hostText(dos_name)); }
