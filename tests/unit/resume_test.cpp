// Resuming a kept game (Session::resume, runResumed): the kept recording
// replayed as fast as it goes, the game on live from where it stops, and
// the same file written anew as one recording of the whole game. A game
// whose player left plays on to the same end as with no break, on a clock
// that reads another time; one cut inside a flush (a crash) goes on from
// its last whole flush; a file resumed is one that replays, and resumes
// again, to the same end; a game that had ended ends in the replay; and a
// kept game of another game is refused where it goes wrong, its file left
// as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/doubles/silent_host.h"
#include "hosts/middle/session.h"
#include "hosts/middle/session_stop.h"
#include "machine/keyboard.h"
#include "program/state_json.h"
#include "unit/test_host.h"

namespace {

// The player: one entry of keys at each keyboard test that finds nothing
// (an empty one lets a virtual millisecond pass), the kept file flushed
// every 200 tests as the window's is every second; after the last entry
// the player is gone (the window closed, the power cut).
class Player : public SilentHost {
public:
    Player(std::vector<std::string> keys, RecordingWriter& writer) : keys_(std::move(keys)), writer_(writer) {}

    void keyTestFoundNothing() override {
        SilentHost::keyTestFoundNothing();
        if (++tests_ % 200 == 0) writer_.flushIfDue(clock.elapsedMs(), true);
        next();
    }
    void waitForKey() override {
        while (keysWaiting() == 0) next();
    }

private:
    void next() {
        if (at_ == keys_.size()) throw SessionStop{SessionStop::Why::player, {}};
        for (char c : keys_[at_++]) pushKey(static_cast<uint8_t>(c));
    }

    std::vector<std::string> keys_;
    RecordingWriter& writer_;
    size_t at_ = 0;
    int tests_ = 0;
};

int64_t elapsedOf(void* host) { return static_cast<Player*>(host)->clock.elapsedMs(); }

// Past the menu and the title, then plantings with time between them (a
// tick is 500 key tests), and the whole of it a few times over.
std::vector<std::string> plantings(int count, int quiet_tests) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back(i % 3 == 2 ? "c" : "\r");  // Enter plants, C recolours the block
        keys.insert(keys.end(), static_cast<size_t>(quiet_tests), "");
    }
    return keys;
}
std::vector<std::string> opening() { return {"\x1b", " ", " ", " "}; }
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Played {
    SessionEnd end;
    std::string state;
};

const std::string drive = fixturePath("levels/start");

Played play(const std::string& file, const std::vector<std::string>& keys, int64_t clock_ms) {
    Session session(drive);
    EXPECT_FALSE(session.recordTo(file));
    Player player(keys, session.recording());
    player.clock.setTimeOfDay(clock_ms);
    Played played{session.run(player, elapsedOf, &player), {}};
    played.state = stateJson();
    return played;
}

Played resume(const std::string& file, const std::vector<std::string>& keys, int64_t clock_ms) {
    Session session(drive);
    if (std::optional<SessionEnd> refused = session.resume(file)) return {*refused, {}};
    Player player(keys, session.recording());
    player.clock.setTimeOfDay(clock_ms);
    Played played{session.runResumed(player, elapsedOf, &player), {}};
    played.state = stateJson();
    return played;
}

Played replay(const std::string& file) {
    Session session(drive);
    if (std::optional<SessionEnd> refused = session.playFile(file)) return {*refused, {}};
    SilentHost sink;
    Played played{session.replayFast(sink), {}};
    played.state = stateJson();
    return played;
}

std::vector<uint8_t> bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

constexpr int64_t nineInTheMorning = 9LL * 3600 * 1000;
constexpr int64_t beforeMidnight = 24LL * 3600 * 1000 - 1500;

TEST(Resume, AGameWhosePlayerLeftPlaysOnAsWithNoBreakOnAClockOfAnotherTime) {
    const std::vector<std::string> first = joined(opening(), plantings(4, 1700));
    const std::vector<std::string> then = plantings(5, 2300);
    const Played whole = play(testOutputPath("resume_whole.rec"), joined(first, then), nineInTheMorning);
    const std::string kept = testOutputPath("resume_kept.rec");
    play(kept, first, nineInTheMorning);
    const Played resumed = resume(kept, then, beforeMidnight);
    EXPECT_EQ(resumed.end.how, SessionEnd::How::stoppedByPlayer) << resumed.end.message;
    EXPECT_EQ(resumed.state, whole.state);
    // The file is one recording of the whole game: it replays to its end,
    // and resumed once more it stands there.
    const Played replayed = replay(kept);
    EXPECT_EQ(replayed.end.how, SessionEnd::How::recordedStop) << replayed.end.message;
    EXPECT_EQ(replayed.state, whole.state);
    EXPECT_EQ(resume(kept, {}, nineInTheMorning).state, whole.state);
}

TEST(Resume, AGameCutInsideAFlushGoesOnFromItsLastWholeFlush) {
    const std::string kept = testOutputPath("resume_cut.rec");
    play(kept, joined(opening(), plantings(6, 900)), nineInTheMorning);
    std::vector<uint8_t> bytes = bytesOf(kept);
    ASSERT_GT(bytes.size(), 40u);
    bytes.resize(bytes.size() - 3);  // inside the last flush's check
    writeBytes(kept, bytes);
    const Played cut = resume(kept, {}, nineInTheMorning);
    EXPECT_EQ(cut.end.how, SessionEnd::How::stoppedByPlayer) << cut.end.message;
    const Played more = resume(kept, plantings(2, 700), beforeMidnight);
    EXPECT_EQ(more.end.how, SessionEnd::How::stoppedByPlayer) << more.end.message;
    EXPECT_NE(more.state, cut.state);
    const Played replayed = replay(kept);
    EXPECT_EQ(replayed.end.how, SessionEnd::How::recordedStop) << replayed.end.message;
    EXPECT_EQ(replayed.state, more.state);
}

TEST(Resume, AGameThatHadEndedEndsInTheReplay) {
    const std::string kept = testOutputPath("resume_ended.rec");
    const Played ended = play(kept, joined(opening(), {"\x1b", "\r"}), nineInTheMorning);
    ASSERT_EQ(ended.end.how, SessionEnd::How::gameExit);
    const Played resumed = resume(kept, {"never"}, beforeMidnight);
    EXPECT_EQ(resumed.end.how, SessionEnd::How::gameExit) << resumed.end.message;
    EXPECT_EQ(resumed.end.code, ended.end.code);
    EXPECT_EQ(resumed.state, ended.state);
}

TEST(Resume, AKeptGameOfAnotherGameIsRefusedWhereItGoesWrongAndItsFileStays) {
    const std::string kept = testOutputPath("resume_other.rec");
    play(kept, joined(opening(), plantings(2, 600)), nineInTheMorning);
    // The same game's file under another drive's data is refused at once;
    // one whose answers stop fitting is refused in the replay.
    Session elsewhere(fixturePath("levels/no_lev0"));
    const std::optional<SessionEnd> refused = elsewhere.resume(kept);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->how, SessionEnd::How::badRecording);
    RecordingReader reader = RecordingReader::fromFile(kept);
    std::vector<RecordedCall> calls;
    while (std::optional<RecordedCall> call = reader.next()) calls.push_back(*call);
    // Past the opening, a keyboard test made a clock reading.
    int tests = 0;
    for (RecordedCall& call : calls) {
        if (call.kind == RecordedCall::keyTest && ++tests == 300) call.kind = RecordedCall::clockRead;
    }
    ASSERT_GE(tests, 300);
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(kept, reader.header(), error)) << error;
    for (const RecordedCall& call : calls) writer.add(call);
    writer.close();
    const std::vector<uint8_t> before = bytesOf(kept);
    const Played resumed = resume(kept, plantings(1, 10), beforeMidnight);
    EXPECT_EQ(resumed.end.how, SessionEnd::How::badRecording);
    EXPECT_NE(resumed.end.message.find("does not fit this game"), std::string::npos) << resumed.end.message;
    EXPECT_EQ(bytesOf(kept), before);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(kept).parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find("resume_other.rec."), std::string::npos) << entry.path();
    }
}

}  // namespace
