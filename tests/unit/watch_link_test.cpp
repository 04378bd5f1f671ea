// A game sent as a link: base64url both ways (the standard's vectors,
// every length, padding given or not, every character outside the
// alphabet), what the window takes for a link and what for a file, and a
// real game's link: it plays to the game's end, and every one-character
// change of it is refused before the game starts.
#include "hosts/middle/watch_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "hosts/doubles/silent_host.h"
#include "hosts/headless/run_script.h"
#include "hosts/middle/recording.h"
#include "hosts/middle/session.h"
#include "hosts/native/default_drive.h"
#include "program/state_json.h"
#include "unit/test_host.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string decodeError(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(fromBase64url(text, bytes, error)) << "'" << text << "' decoded";
    return error;
}

// A short game played by the headless driver and recorded: the menu, the
// title screens, a move and a planting, the sound on, then quit.
std::vector<uint8_t> recordedGame() {
    // A file of each test's own: ctest runs the tests side by side.
    const std::string name =
        testOutputPath(std::string("watch_link_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rec");
    std::ostringstream out, err;
    std::istringstream script(
        "clock 09:30:00.00\nkey Esc\nwait 300\nkey Space\nwait 300\nkey Space\nwait 300\nkey Space\nwait 900\n"
        "key s Right Enter\nwait 800\nkey Esc\n");
    EXPECT_EQ(runHeadlessCommands(parseScript(script), defaultDriveC(), out, err, name), 0) << err.str();
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(WatchLink, Base64urlGivesTheStandardsVectorsAndItsOwnTwoCharacters) {
    // RFC 4648's vectors, less their padding, and the two characters that
    // differ from plain base64 ('-' for '+', '_' for '/').
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},           {"f", "Zg"},         {"fo", "Zm8"},           {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
        {"\xff\xff\xff", "____"}, {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64url(bytesOf(plain)), encoded);
        std::vector<uint8_t> back;
        std::string error;
        EXPECT_TRUE(fromBase64url(encoded, back, error)) << encoded << ": " << error;
        EXPECT_EQ(back, bytesOf(plain)) << encoded;
    }
    EXPECT_EQ(watchFragment(bytesOf("foob")), "#watch=Zm9vYg");
}

TEST(WatchLink, EveryLengthGoesThereAndBack) {
    // Lengths 0 to 300 cover every remainder by 3 many times over; the
    // bytes are random but for one run that holds every value.
    std::mt19937 random(26);
    for (size_t length = 0; length <= 300; ++length) {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) {
            bytes[i] = length == 256 ? static_cast<uint8_t>(i) : static_cast<uint8_t>(random());
        }
        const std::string text = base64url(bytes);
        EXPECT_EQ(text.size(), (length * 4 + 2) / 3) << "length " << length;
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        std::vector<uint8_t> back;
        std::string error;
        ASSERT_TRUE(fromBase64url(text, back, error)) << "length " << length << ": " << error;
        EXPECT_EQ(back, bytes) << "length " << length;
        // The same with its padding.
        const std::string padded = text + std::string((4 - text.size() % 4) % 4, '=');
        ASSERT_TRUE(fromBase64url(padded, back, error)) << padded << ": " << error;
        EXPECT_EQ(back, bytes) << padded;
    }
}

TEST(WatchLink, EachFaultIsOneLineThatSaysWhatAndWhere) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Padding only whole: one or two '=' at the end, as the length asks.
        {"Zg=", "its '=' padding is not what its length asks for"},
        {"Zg===", "its '=' padding is not what its length asks for"},
        {"Zm8==", "its '=' padding is not what its length asks for"},
        {"Zm9v=", "its '=' padding is not what its length asks for"},
        {"Zm9v==", "its '=' padding is not what its length asks for"},
        {"=", "its '=' padding is not what its length asks for"},
        {"==", "its '=' padding is not what its length asks for"},
        // '=' anywhere else is a character like any other outside the
        // alphabet.
        {"Zg==Zg", "'=' (character 3) is not base64url"},
        {"Zm9vY===", "'=' (character 6) is not base64url"},
        // Printable characters as themselves; control characters and
        // UTF-8's bytes by their code, so no error line carries them to a
        // terminal.
        {"Zm9v+mFy", "'+' (character 5) is not base64url"},
        {"Zm9v/mFy", "'/' (character 5) is not base64url"},
        {"Zm9v mFy", "0x20 (character 5) is not base64url"},
        {"Zm9v\x1b[2J", "0x1B (character 5) is not base64url"},
        {"Zm9v\xc3\xa9", "0xC3 (character 5) is not base64url"},
        // A lone last character; a wrong character is named before the
        // length is judged.
        {"Zm9vY", "it stops one character into a group of four"},
        {"Z", "it stops one character into a group of four"},
        {"Zm9v!", "'!' (character 5) is not base64url"},
        // Spare bits: "Zg" is "f"; "Zh" to "Zv" would be "f" too if they
        // were dropped, so one text is one byte string.
        {"Zh", "its last character (2) has bits that belong to no byte"},
        {"Zm9", "its last character (3) has bits that belong to no byte"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(decodeError(text), error) << text;
}

TEST(WatchLink, EveryCharacterOutsideTheAlphabetIsRefused) {
    int refused = 0;
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool inAlphabet = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                                ch == '-' || ch == '_';
        if (inAlphabet || ch == '=') continue;
        const std::string error = decodeError(std::string("Zm9v") + ch + "mFy");
        EXPECT_NE(error.find("(character 5) is not base64url"), std::string::npos) << c << ": " << error;
        ++refused;
    }
    EXPECT_EQ(refused, 256 - 64 - 1);
}

TEST(WatchLink, TheFormDecidesWhatIsALink) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"game.rec", false},
        {"/home/me/games/watch=1.rec", false},
        {"./watch=Zm9v", false},
        {"./#watch=Zm9v", false},
        {"", false},
        {"httpgame.rec", false},
        {"watch=Zm9v", true},
        {"#watch=Zm9v", true},
        {"#something-else", true},
        {"http://127.0.0.1:8000/#watch=Zm9v", true},
        {"https://example.org/varnastelle/index.html#watch=Zm9v", true},
        {"HTTPS://EXAMPLE.ORG/#watch=Zm9v", true},
    };
    for (const auto& [given, link] : cases) EXPECT_EQ(looksLikeWatchLink(given), link) << given;
}

TEST(WatchLink, ALinkHoldsItsRecordingOrSaysWhyNot) {
    struct Case {
        std::string link;
        std::string bytes;  // what it holds
        std::string error;  // or why it holds none
    };
    const std::vector<Case> cases = {
        {"https://example.org/varnastelle/index.html#watch=Zm9vYmFy", "foobar", ""},
        {"http://127.0.0.1:8000/?x=1#watch=Zm9vYg==", "foob", ""},
        {"#watch=Zm9vYg", "foob", ""},
        {"watch=Zm9vYg", "foob", ""},
        {"https://example.org/varnastelle/", "", "the address has no #watch= part, which holds the recording"},
        {"https://example.org/#play=Zm9v", "", "its fragment is not #watch= followed by a recording"},
        {"#watch", "", "its fragment is not #watch= followed by a recording"},
        {"#watch=", "", "its #watch= holds no recording"},
        {"https://example.org/#watch=entry:42", "",
         "it names an entry of a score table, whose recording the page fetches: open the link in a browser"},
        {"#watch=Zm9v&speed=2", "", "its recording is damaged: '&' (character 5) is not base64url"},
        {"#watch=Zm9v%2B", "", "its recording is damaged: '%' (character 5) is not base64url"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        const bool held = recordingOfLink(c.link, bytes, error);
        EXPECT_EQ(held, c.error.empty()) << c.link;
        EXPECT_EQ(error, c.error) << c.link;
        if (held) {
            EXPECT_EQ(bytes, bytesOf(c.bytes)) << c.link;
        }
    }
    // A fragment longer than the largest recording's is refused unread.
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string huge = "#watch=" + std::string(static_cast<size_t>(maxRecordingBytes / 3 * 4 + 8), 'A');
    EXPECT_FALSE(recordingOfLink(huge, bytes, error));
    EXPECT_EQ(error, "its recording is larger than any recording (" + std::to_string(maxRecordingBytes) + " bytes)");
}

TEST(WatchLink, AGamesLinkPlaysItAndEveryChangedCharacterIsRefused) {
    // Its size depends on how many flushes the writer made, which goes by
    // the real clock: that it is the game shows in its replay below.
    const std::vector<uint8_t> recording = recordedGame();
    ASSERT_FALSE(recording.empty());
    const std::string link = "https://example.org/varnastelle/index.html" + watchFragment(recording);

    // The link plays to the game's quit, as the file does.
    Session played(defaultDriveC());
    ASSERT_EQ(played.playFileOrLink(link), std::nullopt);
    SilentHost sink;
    const SessionEnd end = played.replayFast(sink);
    EXPECT_EQ(end.how, SessionEnd::How::gameExit);
    EXPECT_EQ(end.code, 0);
    EXPECT_NE(stateJson().find("\"quitRequested\":true,\"score\":"), std::string::npos) << stateJson();
    EXPECT_NE(stateJson().find("\"soundOn\":true"), std::string::npos) << stateJson();

    // Each character of the recording's part changed to the next one of
    // the alphabet (and every seventh to '!'): each is refused with one
    // line that names the link, by the link itself, by the reader before
    // the game starts, or where the playback comes to the damage (a flush
    // whose check does not match is what a crash leaves: the game stops
    // there, cut short).
    const size_t from = link.find("#watch=") + 7;
    int refusedByTheLink = 0, refusedByTheReader = 0, refusedInPlay = 0;
    for (size_t at = from; at < link.size(); ++at) {
        std::string changed = link;
        const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        changed[at] = at % 7 == 0 ? '!' : alphabet[(alphabet.find(link[at]) + 1) % 64];
        Session session(defaultDriveC());
        std::optional<SessionEnd> refused = session.playFileOrLink(changed);
        if (refused) {
            (refused->message.find("its recording is damaged") != std::string::npos ? refusedByTheLink
                                                                                    : refusedByTheReader)++;
        } else {
            SilentHost quiet;
            refused = session.replayFast(quiet);
            ++refusedInPlay;
        }
        EXPECT_EQ(refused->how, SessionEnd::How::badRecording) << "character " << at << " changed plays";
        EXPECT_EQ(refused->message.rfind("the link: ", 0), 0u) << refused->message;
        EXPECT_EQ(refused->message.find('\n'), std::string::npos) << refused->message;
    }
    std::printf("a %zu-byte recording, a link of %zu characters: of its changes %d refused by the link, %d by the "
                "reader, %d where the playback came to them\n",
                recording.size(), link.size(), refusedByTheLink, refusedByTheReader, refusedInPlay);
    EXPECT_GT(refusedByTheReader, 0);
}

TEST(WatchLink, ALinkNeverNamesAFileAndAFileIsNoLink) {
    // A file whose name is a link's fragment, holding a whole recording,
    // beside the tests: the link of that name is read from its own text
    // (a damaged link), never from the file; given as ./NAME it is the file.
    const std::vector<uint8_t> recording = recordedGame();
    const std::filesystem::path folder = testOutputPath("watch_link_folder");
    std::filesystem::create_directories(folder);
    const std::string name = "watch=Zm9v";
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(recording.data()),
                                                       static_cast<std::streamsize>(recording.size()));
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const std::optional<SessionEnd> asLink = Session(defaultDriveC()).playFileOrLink(name);
    const std::optional<SessionEnd> asFile = Session(defaultDriveC()).playFileOrLink("./" + name);
    std::filesystem::current_path(was);
    ASSERT_TRUE(asLink.has_value());
    EXPECT_EQ(asLink->message, "the link: not a Varnastelle recording");
    EXPECT_EQ(asFile, std::nullopt) << asFile->message;
}
