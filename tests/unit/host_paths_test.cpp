#include "machine/host_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "machine/cp437.h"

namespace {

// PC characters and the UTF-8 the host sees for them, both ways.
TEST(HostPaths, PcCharactersAndUtf8) {
    struct Case {
        std::string pc;    // as the player types it
        std::string utf8;  // as the host names it
    };
    const Case cases[] = {
        {"c:\\varna\\", "c:\\varna\\"},                            // ASCII stands
        {"c:\\varn\x84\\", "c:\\varn\xc3\xa4\\"},                  // 132 is a with diaeresis
        {"\x8e\x99\x9a", "\xc3\x84\xc3\x96\xc3\x9c"},              // A, O and U with diaeresis
        {"\x80\x87\x82\x85", "\xc3\x87\xc3\xa7\xc3\xa9\xc3\xa0"},  // C cedilla, c cedilla, e acute, a grave
        {"\xe1", "\xc3\x9f"},                                      // 225: the sharp s
        {"\xb0\xb1\xb2\xdb", "\xe2\x96\x91\xe2\x96\x92\xe2\x96\x93\xe2\x96\x88"},  // shades, full block
        {"\xb3\xc4\xc5", "\xe2\x94\x82\xe2\x94\x80\xe2\x94\xbc"},                  // single lines: | - +
        {"\xc9\xcd\xbb\xba\xc8\xbc", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xe2\x95\x91\xe2\x95\x9a\xe2\x95\x9d"},
        {"\xdf", "\xe2\x96\x80"},                                          // the upper half block, last of the range
        {"\xe3\xea\xf8", "\xcf\x80\xce\xa9\xc2\xb0"},                      // pi, Omega, degree
        {"\xff", "\xc2\xa0"},                                              // 255: no-break space
        {std::string("\x01\x1f\x7f", 3), std::string("\x01\x1f\x7f", 3)},  // control bytes stay bytes in names
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(hostText(c.pc), c.utf8);
        EXPECT_EQ(pcText(c.utf8), std::optional<std::string>(c.pc));
        EXPECT_EQ(shownPcText(c.utf8), c.pc);
    }
}

TEST(HostPaths, EveryPcCharacterComesBackAsItself) {
    std::set<std::string> seen;
    for (int character = 0; character < 256; ++character) {
        const std::string pc(1, static_cast<char>(character));
        const std::string utf8 = hostText(pc);
        EXPECT_EQ(pcText(utf8), std::optional<std::string>(pc)) << character;
        seen.insert(utf8);
        // The upper half is the screen's own glyph; ASCII is itself.
        std::string glyph;
        appendUtf8(glyph, character < 128 ? static_cast<char32_t>(character)
                                          : cp437ToUnicode(static_cast<uint8_t>(character)));
        EXPECT_EQ(utf8, glyph) << character;
    }
    EXPECT_EQ(seen.size(), 256u);  // no two characters share a host name
}

// A host's names the PC cannot show: none as a DOS name, "?" where they are
// shown.
TEST(HostPaths, WhatThePcLacksIsNoDosName) {
    struct Case {
        std::string utf8;
        std::string shown;
    };
    const Case cases[] = {
        {"\xe2\x82\xac.dat", "?.dat"},       // the euro sign
        {"\xe6\x97\xa5\xe6\x9c\xac", "??"},  // two CJK characters
        {"\xe2\x98\xba", "?"},               // the smiley the screen shows for 1 is no name's
        {"\xf0\x9f\x8e\xae x", "? x"},       // beyond the basic plane
        {"bytes \xff\xfe", "bytes ??"},      // no UTF-8 at all
        {"a\xc3", "a?"},                     // cut in the middle of a character
        {"\xc3\xa4\xa4", "\x84?"},           // a stray continuation byte
        {"\xc0\xaf", "??"},                  // an overlong slash
        {"\xed\xa0\x80", "???"},             // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(pcText(c.utf8), std::nullopt);
        EXPECT_EQ(shownPcText(c.utf8), c.shown);
    }
    // Greek beta and mu are the PC's sharp s and micro sign, as typed.
    EXPECT_EQ(pcText("\xce\xb2"), std::optional<std::string>("\xe1"));
    EXPECT_EQ(pcText("\xce\xbc"), std::optional<std::string>("\xe6"));
}

TEST(HostPaths, ADosNameIsTheSystemsOwnPath) {
    const std::filesystem::path path = hostPathOfDosName("varn\x84\\LEV0.dat");
    EXPECT_EQ(path, std::filesystem::path(u8"varn\u00e4\\LEV0.dat"));
    EXPECT_EQ(utf8Path(path), "varn\xc3\xa4\\LEV0.dat");
#ifdef _WIN32
    EXPECT_EQ(path.native(), L"varn\u00e4\\LEV0.dat");  // UTF-16
#else
    EXPECT_EQ(path.native(), "varn\xc3\xa4\\LEV0.dat");  // UTF-8
#endif
}

}  // namespace
