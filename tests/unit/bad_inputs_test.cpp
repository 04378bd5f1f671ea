// Bad inputs too big to keep as fixtures: logo pictures of 10 MB, written at
// test time, each played through a whole game (menu, title, the first tick
// of a level with its small logo, quit). The game must go on or stop with a
// clear run-time error, and read such a file in reasonable time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game_state.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "program/startup.h"
#include "unit/test_host.h"

namespace {

constexpr size_t tenMegabytes = 10u * 1024 * 1024;

// A folder of drive C holding varna\ with a good LEV0.dat and this logo.
std::string writeDataFolder(const std::string& name, const std::string& logo) {
    const std::filesystem::path folder = std::filesystem::path(testOutputPath("bad_inputs")) / name / "varna";
    std::filesystem::create_directories(folder);
    std::ofstream level(folder / "LEV0.dat", std::ios::binary);
    for (int i = 0; i < 64; ++i) level.put(static_cast<char>(200 + i % 16));
    std::ofstream(folder / "tarn.gfx", std::ios::binary | std::ios::trunc) << logo;
    return (std::filesystem::path(testOutputPath("bad_inputs")) / name).string();
}

std::string repeatedUpTo(const std::string& piece, size_t size) {
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size) text += piece;
    return text;
}

struct Outcome {
    int code = -1;
    std::string message;
    double seconds = 0;
};

// Esc leaves the menu, Space the two title screens and the level's title
// card, Esc in play quits.
Outcome playWithLogo(const std::string& drive_c) {
    TestHost host;
    setDriveC(drive_c);
    host.feedOnKeyTest = true;
    host.queueKeys("\x1b   \x1b");
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    try {
        runVarnastelle();
    } catch (const ProgramExit& stop) {
        outcome.code = stop.code;
        outcome.message = stop.message;
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

}  // namespace

TEST(BadInputs, TenMegabyteLogoPicturesArePlayedThroughOrStopClearly) {
    struct Case {
        const char* name;
        std::string logo;
        int code;             // 0: the game went on to the quit
        const char* message;  // the start of the run-time error's message
    };
    const Case cases[] = {
        // 40,000 rows of 80 values: most of the picture falls off the screen.
        {"huge_rows", repeatedUpTo(repeatedUpTo("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0 ", 200) + "\r\n", tenMegabytes),
         0, ""},
        // One row of five million values, no line end at all.
        {"huge_single_row", repeatedUpTo("7 ", tenMegabytes), 0, ""},
        // One number of ten million characters: leading zeros, then 9.
        {"huge_number", repeatedUpTo("0", tenMegabytes) + "9", 0, ""},
        // Nothing but NUL bytes: all skipped, the value 0.
        {"huge_nul", std::string(tenMegabytes, '\0'), 0, ""},
        // Ten million characters that are no number.
        {"huge_word", repeatedUpTo("x", tenMegabytes), 106, "Runtime error 106: invalid numeric format \"xxxx"},
        // Ten million digits: out of range.
        {"huge_digits", repeatedUpTo("9", tenMegabytes), 106, "Runtime error 106: invalid numeric format \"9999"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = playWithLogo(writeDataFolder(c.name, c.logo));
        EXPECT_EQ(outcome.code, c.code) << c.name << ": " << outcome.message;
        EXPECT_EQ(outcome.message.rfind(c.message, 0), 0u) << c.name << ": " << outcome.message;
        if (c.code == 0) {
            // Played: the level started and the player quit (not the
            // missing-data-files notice, which also ends with 0).
            EXPECT_TRUE(gameState.quitRequested) << c.name;
            EXPECT_EQ(gameState.level, 0) << c.name;
        } else {
            EXPECT_EQ(gameState.level, -1) << c.name << ": stopped on the title screen";
            // The message names the file and does not repeat the whole token.
            EXPECT_NE(outcome.message.find("...\" in c:\\varna\\tarn.gfx"), std::string::npos) << outcome.message;
            EXPECT_LT(outcome.message.size(), 200u) << c.name;
        }
        // Read twice (title and panel) in reasonable time, sanitizers included.
        EXPECT_LT(outcome.seconds, 30.0) << c.name;
        RecordProperty(std::string(c.name) + "_seconds", std::to_string(outcome.seconds));
        std::filesystem::remove(std::filesystem::path(testOutputPath("bad_inputs")) / c.name / "varna" / "tarn.gfx");
    }
}
