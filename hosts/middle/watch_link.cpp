#include "hosts/middle/watch_link.h"

#include <array>
#include <cstdio>

#include "hosts/middle/recording.h"

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view fragmentStart = "watch=";

// Each character's six bits, or -1 for a character outside the alphabet.
constexpr std::array<int8_t, 256> sextets = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}();

// A character as a line of text may show it: printable ASCII as itself,
// anything else (a control character, a byte of UTF-8) by its code, so
// that an error line never carries what the terminal would act on.
std::string shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", byte);
    return code;
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != start[i]) return false;
    }
    return true;
}

// The text without its padding, once the padding is judged whole.
bool withoutPadding(std::string_view& text, std::string& error) {
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    if (padding == 0) return true;
    if (text.size() % 4 != 0 || (text.size() - padding) % 4 == 1) {
        error = "its '=' padding is not what its length asks for";
        return false;
    }
    text.remove_suffix(padding);
    return true;
}

}  // namespace

std::string base64url(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t bits = 0;
    int held = 0;
    for (const uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += alphabet[(bits >> held) & 63];
        }
    }
    if (held > 0) text += alphabet[(bits << (6 - held)) & 63];
    return text;
}

bool fromBase64url(std::string_view text, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    if (!withoutPadding(text, error)) return false;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int sextet = sextets[static_cast<uint8_t>(text[i])];
        if (sextet < 0) {
            error = shown(text[i]) + " (character " + std::to_string(i + 1) + ") is not base64url";
            return false;
        }
        bits = (bits << 6) | static_cast<uint32_t>(sextet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    // Judged after the characters, so that a wrong one is named first.
    if (text.size() % 4 == 1) {
        error = "it stops one character into a group of four";
        return false;
    }
    if ((bits & ((1u << held) - 1)) != 0) {
        error = "its last character (" + std::to_string(text.size()) + ") has bits that belong to no byte";
        return false;
    }
    return true;
}

// Appended one piece at a time: GCC 12 warns falsely (-Wrestrict) about
// "#" + ... at -O2 in the Windows cross build.
std::string watchFragment(const std::vector<uint8_t>& bytes) {
    std::string fragment = "#";
    fragment += fragmentStart;
    fragment += base64url(bytes);
    return fragment;
}

bool looksLikeWatchLink(std::string_view given) {
    return startsWithNoCase(given, "http://") || startsWithNoCase(given, "https://") || given.substr(0, 1) == "#" ||
           given.substr(0, fragmentStart.size()) == fragmentStart;
}

bool recordingOfLink(std::string_view link, std::vector<uint8_t>& bytes, std::string& error) {
    std::string_view fragment = link;
    if (startsWithNoCase(link, "http://") || startsWithNoCase(link, "https://")) {
        const size_t hash = link.find('#');
        if (hash == std::string_view::npos) {
            error = "the address has no #watch= part, which holds the recording";
            return false;
        }
        fragment = link.substr(hash);
    }
    if (fragment.substr(0, 1) == "#") fragment.remove_prefix(1);
    if (fragment.substr(0, fragmentStart.size()) != fragmentStart) {
        error = "its fragment is not #watch= followed by a recording";
        return false;
    }
    fragment.remove_prefix(fragmentStart.size());
    // The page's short link to an entry of a score table: the recording is
    // on that server, which only the page asks.
    if (fragment.substr(0, 6) == "entry:") {
        error = "it names an entry of a score table, whose recording the page fetches: open the link in a browser";
        return false;
    }
    if (fragment.empty()) {
        error = "its #watch= holds no recording";
        return false;
    }
    // More characters than the largest recording takes are refused unread.
    if (static_cast<int64_t>(fragment.size()) > (maxRecordingBytes + 2) / 3 * 4) {
        error = "its recording is larger than any recording (" + std::to_string(maxRecordingBytes) + " bytes)";
        return false;
    }
    if (fromBase64url(fragment, bytes, error)) return true;
    error = "its recording is damaged: " + error;
    return false;
}
