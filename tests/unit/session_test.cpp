// The session every host runs: each way a game ends comes back as a value,
// whether the game is played, recorded, replayed as fast as it goes or
// played at a viewer's pace; a recording ends as its game did and replays
// to the same end and the same last state; a recording that cannot be
// played ends as a bad one, before the game starts or where it goes wrong.
#include "hosts/middle/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/doubles/silent_host.h"
#include "hosts/middle/session_stop.h"
#include "machine/keyboard.h"
#include "program/startup.h"
#include "program/state_json.h"
#include "unit/test_host.h"

namespace {

// A player's part: keys, the player's stop (the window closed), or a fault
// of the host's (a shot that cannot be written).
struct Move {
    enum Kind { keys, stop, fault } kind = keys;
    std::string text;
};

const Move esc{Move::keys, "\x1b"};
const Move space{Move::keys, " "};
const Move enter{Move::keys, "\r"};
const Move closeWindow{Move::stop, {}};
const Move shotNotWritten{Move::fault, "script line 9: shot not written"};

// The silent host's virtual clock, with the moves handed out one at each
// keyboard test that finds nothing (as the headless driver's commands are)
// and in a wait for a key until one comes; when they run out, the player
// stops the game.
class ScriptedHost : public SilentHost {
public:
    explicit ScriptedHost(std::vector<Move> moves) : moves_(std::move(moves)) {}

    void keyTestFoundNothing() override {
        SilentHost::keyTestFoundNothing();
        next();
    }
    void waitForKey() override {
        while (keysWaiting() == 0) next();
    }

private:
    void next() {
        if (at_ == moves_.size()) throw SessionStop{SessionStop::Why::player, {}};
        const Move& move = moves_[at_++];
        if (move.kind == Move::stop) throw SessionStop{SessionStop::Why::player, {}};
        if (move.kind == Move::fault) throw SessionStop{SessionStop::Why::harnessFault, move.text};
        for (char c : move.text) pushKey(static_cast<uint8_t>(c));
    }

    std::vector<Move> moves_;
    size_t at_ = 0;
};

int64_t elapsedOf(void* host) { return static_cast<ScriptedHost*>(host)->clock.elapsedMs(); }

// A viewer on a clock of its own, which every wait moves on by what it asks
// for (a tenth of a second for "until a key"); `escAfter` waits, it
// presses Esc.
class QuickViewer : public PlaybackViewer {
public:
    double nowMs() override { return now_ms; }
    void showAndWait(int wait_ms) override {
        now_ms += wait_ms < 0 ? 100 : wait_ms;
        if (++waits == escAfter) viewerKey(27);
    }
    void delay(int delay_ms) override { now_ms += delay_ms; }
    void speaker(int) override {}

    double now_ms = 0;
    int waits = 0;
    int escAfter = -1;
};

struct Played {
    SessionEnd end;
    std::string state;  // the game's records at the end
};

Played run(Session& session, const std::vector<Move>& moves) {
    ScriptedHost host(moves);
    Played played{session.run(host, elapsedOf, &host), {}};
    played.state = stateJson();
    return played;
}

Played replay(const std::vector<uint8_t>& bytes, const std::string& drive, bool at_pace) {
    Session session(drive);
    if (std::optional<SessionEnd> refused = session.playBytes(bytes)) return {*refused, {}};
    SilentHost sink;
    QuickViewer viewer;
    Played played{at_pace ? session.playAtPace(viewer) : session.replayFast(sink), {}};
    played.state = stateJson();
    return played;
}

// The calls a recording holds, and a recording of the given calls.
std::vector<RecordedCall> callsOf(const std::vector<uint8_t>& bytes) {
    RecordingReader reader(bytes);
    std::vector<RecordedCall> calls;
    while (std::optional<RecordedCall> call = reader.next()) calls.push_back(*call);
    return calls;
}

std::vector<uint8_t> recordingOf(const RecordingHeader& header, const std::vector<RecordedCall>& calls) {
    RecordingWriter writer;
    writer.openInMemory(header);
    for (const RecordedCall& call : calls) writer.add(call);
    writer.close();
    return writer.bytes();
}

RecordingHeader headerFor(const std::string& drive, const std::string& version = VARNA_VERSION) {
    return {version, startingDataPath(), shippedDataChecksum(drive)};
}

const std::vector<Move> quitting{esc, space, space, space, esc, enter};

struct EndCase {
    const char* what;
    const char* drive;  // under tests/fixtures
    std::vector<Move> moves;
    SessionEnd::How how;
    int code;
    const char* message;       // in the end's message ("" : none at all)
    SessionEnd::How replayed;  // how its recording replays
};

TEST(Session, EachEndComesBackAsAValueAndItsRecordingReplaysToIt) {
    using How = SessionEnd::How;
    const std::vector<EndCase> cases = {
        {"the game quits", "levels/start", quitting, How::gameExit, 0, "", How::gameExit},
        {"a run-time error",
         "levels/no_lev0",
         {esc, space, space},
         How::gameExit,
         2,
         "Runtime error 002",
         How::gameExit},
        {"the window is closed",
         "levels/start",
         {esc, space, closeWindow},
         How::stoppedByPlayer,
         0,
         "",
         How::recordedStop},
        {"the keys run out", "levels/start", {esc}, How::stoppedByPlayer, 0, "", How::recordedStop},
        {"a fault of the host mid-game",
         "levels/start",
         {esc, space, space, space, shotNotWritten},
         How::harnessFault,
         0,
         "shot not written",
         How::recordedStop},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string drive = fixturePath(c.drive);
        Session plain(drive);
        const Played alone = run(plain, c.moves);
        EXPECT_EQ(alone.end.how, c.how);
        EXPECT_EQ(alone.end.code, c.code);
        EXPECT_TRUE(alone.end.gameRan);
        if (*c.message == '\0') {
            EXPECT_EQ(alone.end.message, "");
        } else {
            EXPECT_NE(alone.end.message.find(c.message), std::string::npos) << alone.end.message;
        }

        // Recorded, the game ends the same, and the recording is whole.
        Session recorded(drive);
        recorded.recordInMemory(1 << 20);
        const Played made = run(recorded, c.moves);
        EXPECT_EQ(made.end.how, alone.end.how);
        EXPECT_EQ(made.end.message, alone.end.message);
        EXPECT_EQ(made.state, alone.state);
        EXPECT_EQ(made.end.recordingFault, "");
        const std::vector<uint8_t> bytes = recorded.recording().bytes();
        const std::vector<RecordedCall> calls = callsOf(bytes);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().kind, RecordedCall::end);
        EXPECT_EQ(calls.back().stoppedByPlayer, c.replayed == How::recordedStop);

        for (const bool at_pace : {false, true}) {
            SCOPED_TRACE(at_pace ? "played at the viewer's pace" : "replayed as fast as it goes");
            const Played again = replay(bytes, drive, at_pace);
            EXPECT_EQ(again.end.how, c.replayed) << again.end.message;
            EXPECT_EQ(again.end.code, alone.end.code);
            if (c.replayed == How::gameExit) {
                EXPECT_EQ(again.end.message, alone.end.message);
            }
            EXPECT_EQ(again.state, alone.state) << "the last state";
        }
    }
}

struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool gameRan;
    const char* message;  // in the end's message
};

TEST(Session, ARecordingThatCannotBePlayedEndsAsABadOne) {
    const std::string start = fixturePath("levels/start");
    Session recorded(start);
    recorded.recordInMemory(1 << 20);
    ASSERT_EQ(run(recorded, quitting).end.how, SessionEnd::How::gameExit);
    const std::vector<RecordedCall> calls = callsOf(recorded.recording().bytes());
    ASSERT_GT(calls.size(), 6u);
    const std::vector<RecordedCall> first_half(calls.begin(), calls.begin() + calls.size() / 2);
    std::vector<RecordedCall> other_exit = calls;
    other_exit.back().exitCode = 5;
    std::vector<RecordedCall> going_on = calls;
    RecordedCall key_test;
    key_test.kind = RecordedCall::keyTest;
    going_on.insert(going_on.end() - 1, key_test);

    const std::vector<BadCase> cases = {
        {"made with another version", recordingOf(headerFor(start, "0.0.1"), calls), false,
         "made with Varnastelle 0.0.1"},
        {"made with other data", recordingOf(headerFor(fixturePath("levels/no_lev0")), calls), false,
         "other level files"},
        {"cut short", recordingOf(headerFor(start), first_half), true, "cut short"},
        {"ending with another exit code", recordingOf(headerFor(start), other_exit), true,
         "the game ended with exit code 0, the recorded one with 5"},
        {"going on after the game's end", recordingOf(headerFor(start), going_on), true,
         "the game ended where the recording goes on"},
        {"no recording at all", {'h', 'e', 'l', 'l', 'o'}, false, ""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool at_pace : {false, true}) {
            SCOPED_TRACE(at_pace ? "at the viewer's pace" : "as fast as it goes");
            const Played played = replay(c.bytes, start, at_pace);
            EXPECT_EQ(played.end.how, SessionEnd::How::badRecording);
            EXPECT_EQ(played.end.gameRan, c.gameRan);
            EXPECT_FALSE(played.end.message.empty());
            EXPECT_NE(played.end.message.find(c.message), std::string::npos) << played.end.message;
        }
    }
}

TEST(Session, ARecordingFileIsWrittenReadAndNamedInItsFaults) {
    const std::string start = fixturePath("levels/start");
    const std::string file = testOutputPath("session_quits.rec");
    std::filesystem::remove(file);
    Session recorded(start);
    ASSERT_EQ(recorded.recordTo(file), std::nullopt);
    ASSERT_EQ(run(recorded, quitting).end.how, SessionEnd::How::gameExit);

    Session played(start);
    ASSERT_EQ(played.playFile(file), std::nullopt);
    SilentHost sink;
    const SessionEnd end = played.replayFast(sink);
    EXPECT_EQ(end.how, SessionEnd::How::gameExit);
    EXPECT_EQ(end.code, 0);

    // The file named in front of the reader's fault, and of the refusal.
    const std::string missing = testOutputPath("no_such_recording.rec");
    std::optional<SessionEnd> refused = Session(start).playFile(missing);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->how, SessionEnd::How::badRecording);
    EXPECT_FALSE(refused->gameRan);
    EXPECT_EQ(refused->message.rfind(missing + ": ", 0), 0u) << refused->message;
    refused = Session(fixturePath("levels/no_lev0")).playFile(file);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message.rfind(file + ": the recording was made with other level files", 0), 0u)
        << refused->message;

    // A file that cannot be written is refused before the game starts.
    refused = Session(start).recordTo(testOutputPath("no_such_folder/game.rec"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->how, SessionEnd::How::recordingNotOpened);
    EXPECT_FALSE(refused->gameRan);
    EXPECT_FALSE(refused->message.empty());
}

TEST(Session, TheViewersEscStopsAPlaybackWhereItIs) {
    const std::string start = fixturePath("levels/start");
    Session recorded(start);
    recorded.recordInMemory(1 << 20);
    ASSERT_EQ(run(recorded, {esc, space, space, space, space, space, closeWindow}).end.how,
              SessionEnd::How::stoppedByPlayer);
    Session played(start);
    ASSERT_EQ(played.playBytes(recorded.recording().bytes()), std::nullopt);
    QuickViewer viewer;
    viewer.escAfter = 3;
    const SessionEnd end = played.playAtPace(viewer);
    EXPECT_EQ(end.how, SessionEnd::How::stoppedByViewer);
    EXPECT_TRUE(end.gameRan);
    EXPECT_EQ(viewer.waits, 3) << "no wait after the one Esc came in";
}

struct KeyCase {
    int character;
    std::optional<PlaybackControl> control;
};

TEST(Session, PlaybackKeysAreOneTableByTheCharacterTheyType) {
    const std::vector<KeyCase> cases = {
        {' ', PlaybackControl::pauseOrResume},
        {'+', PlaybackControl::faster},
        {'=', PlaybackControl::faster},
        {'-', PlaybackControl::slower},
        {27, PlaybackControl::stop},
        {'p', std::nullopt},
        {13, std::nullopt},
        {'_', std::nullopt},
        {0, std::nullopt},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(playbackControlOfKey(c.character), c.control) << c.character;
}

}  // namespace
