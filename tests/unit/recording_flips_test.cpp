// Damage anywhere in a recording is seen: of every single-bit flip of a
// short game's recording, none replays to the end with exit code 0 and a
// final state other than the game's; the checks of the format refuse every
// one of them before the game starts. Played in-process by the headless
// driver's own replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/native/default_drive.h"
#include "hosts/middle/recording.h"
#include "hosts/headless/run_script.h"
#include "unit/test_host.h"

namespace {

struct Replayed {
    int code = 0;
    std::string out;
    bool refusedBeforeItPlayed = false;
};

Replayed replay(std::vector<uint8_t> bytes) {
    Replayed result;
    std::ostringstream out, err;
    try {
        RecordingReader reader(std::move(bytes));
        std::istringstream script("state\nscreen\n");
        result.code = runHeadlessReplay(reader, parseScript(script), defaultDriveC(), out, err);
    } catch (const RecordingError&) {
        result.code = 3;
        result.refusedBeforeItPlayed = true;
    }
    result.out = out.str();
    return result;
}

}  // namespace

TEST(RecordingFlips, EverySingleBitFlipIsRefused) {
    const std::string name = testOutputPath("flips.rec");
    // A short game: the menu, the title, moves and plantings, then quit.
    std::ostringstream out, err;
    std::istringstream script(
        "clock 08:15:00.00\nkey Esc\nwait 300\nkey Space\nwait 300\nkey Space\nwait 300\nkey Space\nwait 1200\n"
        "key s Right Down Enter\nwait 1500\nkey Esc\nwait 200\nkey Esc\n");
    const int recorded = runHeadlessCommands(parseScript(script), defaultDriveC(), out, err, name);
    ASSERT_EQ(recorded, 0) << err.str();
    std::ifstream in(name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    ASSERT_LT(bytes.size(), 1000u) << "a short game";

    const Replayed whole = replay(bytes);
    ASSERT_EQ(whole.code, 0);
    ASSERT_NE(whole.out.find("\"quitRequested\":true"), std::string::npos) << whole.out;

    int refused_at_once = 0, refused_later = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> flipped = bytes;
            flipped[at] ^= static_cast<uint8_t>(1 << bit);
            const Replayed result = replay(flipped);
            if (result.code == 0) {
                EXPECT_EQ(result.out, whole.out) << "byte " << at << " bit " << bit << " replays to another end";
                ADD_FAILURE() << "byte " << at << " bit " << bit << " is not refused";
            }
            (result.refusedBeforeItPlayed ? refused_at_once : refused_later) += result.code != 0 ? 1 : 0;
        }
    }
    std::printf("%zu bytes, %zu flips: %d refused before the game started, %d where it stops\n", bytes.size(),
                bytes.size() * 8, refused_at_once, refused_later);
    EXPECT_EQ(refused_at_once + refused_later, static_cast<int>(bytes.size() * 8));
}
