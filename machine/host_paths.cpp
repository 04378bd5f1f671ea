#include "machine/host_paths.h"

#include <system_error>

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
