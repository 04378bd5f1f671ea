// A recording shown at its own pace (the window's --play, the page's
// dropped recording): when each answer is given on the viewer's clock, at
// each speed, paused and stopped, and that a recording holding no time at
// all still lets the viewer see the game and stop it.
#include "hosts/middle/paced_playback.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "hosts/middle/recording_host.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

namespace {

// ---- the pace alone ----

struct PaceStep {
    enum Kind { mark, clock, control, delay, look } kind;
    double at_ms;   // the viewer's clock
    int value = 0;  // mark and delay: ms; clock: hundredths of the day
    PlaybackControl what = PlaybackControl::pauseOrResume;
    int wait_ms = 0;  // look: what msToWait answers
};

TimeOfDay timeOf(int hundredths) {
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

TEST(PlaybackPace, WaitsAsLongAsTheRecordingTookAtTheChosenSpeed) {
    using S = PaceStep;
    const int noon = 12 * 360000;
    struct Case {
        const char* what;
        std::vector<PaceStep> steps;
    };
    const std::vector<Case> cases = {
        {"a mark is waited for at the speed of 1",
         {{S::mark, 0, 1000}, {S::look, 0, 0, {}, 1000}, {S::look, 400, 0, {}, 600}, {S::look, 1000, 0, {}, 0}}},
        {"twice as fast after +, the time before it counted at 1",
         {{S::mark, 0, 1000},
          {S::control, 400, 0, PlaybackControl::faster},
          {S::look, 400, 0, {}, 300},
          {S::look, 700, 0, {}, 0}}},
        {"four times slower after two -, and no slower than that",
         {{S::mark, 0, 100},
          {S::control, 0, 0, PlaybackControl::slower},
          {S::control, 0, 0, PlaybackControl::slower},
          {S::control, 0, 0, PlaybackControl::slower},
          {S::look, 0, 0, {}, 400}}},
        {"no faster than 16 times",
         {{S::mark, 0, 1600},
          {S::control, 0, 0, PlaybackControl::faster},
          {S::control, 0, 0, PlaybackControl::faster},
          {S::control, 0, 0, PlaybackControl::faster},
          {S::control, 0, 0, PlaybackControl::faster},
          {S::control, 0, 0, PlaybackControl::faster},
          {S::look, 0, 0, {}, 100}}},
        {"paused, the viewer's time does not count",
         {{S::mark, 0, 1000},
          {S::control, 200, 0, PlaybackControl::pauseOrResume},
          {S::look, 5000, 0, {}, -1},
          {S::control, 5000, 0, PlaybackControl::pauseOrResume},
          {S::look, 5000, 0, {}, 800}}},
        {"clock readings between marks set the pace; a step back or of more than a second is no time",
         {{S::clock, 0, noon},
          {S::clock, 0, noon + 50},
          {S::look, 0, 0, {}, 500},
          {S::clock, 500, noon + 10},
          {S::clock, 500, noon + 310},
          {S::look, 500, 0, {}, 0},
          {S::clock, 500, noon + 320},
          {S::look, 500, 0, {}, 100}}},
        {"marks and clock readings tell of the same time: the further of the two counts",
         {{S::clock, 0, noon},
          {S::clock, 0, noon + 100},
          {S::mark, 0, 600},
          {S::look, 0, 0, {}, 1000},
          {S::mark, 1000, 800},
          {S::look, 1000, 0, {}, 400}}},
        {"a delay is watched as it passes, however late the viewer was",
         {{S::mark, 0, 100},
          {S::delay, 300, 5},
          {S::look, 300, 0, {}, 0},
          {S::mark, 300, 100},
          {S::look, 300, 0, {}, 0}}},
        {"the viewer ahead of the recording waits for nothing",
         {{S::look, 2000, 0, {}, 0}, {S::mark, 2000, 500}, {S::look, 2000, 0, {}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaybackPace pace(0);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const PaceStep& step = c.steps[i];
            switch (step.kind) {
                case S::mark: pace.paceMark(step.value); break;
                case S::clock: pace.clockReading(timeOf(step.value)); break;
                case S::control: pace.control(step.what, step.at_ms); break;
                case S::delay: pace.delayWatched(step.value, step.at_ms); break;
                case S::look: EXPECT_EQ(pace.msToWait(step.at_ms), step.wait_ms) << "step " << i; break;
            }
        }
    }
}

TEST(PlaybackPace, ADelayLastsForTheViewerAsLongAsTheSpeedMakesIt) {
    PlaybackPace pace(0);
    EXPECT_EQ(pace.viewerDelayMs(100), 100);
    pace.control(PlaybackControl::faster, 0);
    EXPECT_EQ(pace.viewerDelayMs(100), 50);
    for (int i = 0; i < 4; ++i) pace.control(PlaybackControl::faster, 0);
    EXPECT_EQ(pace.viewerDelayMs(5), 1) << "at least a millisecond";
    for (int i = 0; i < 7; ++i) pace.control(PlaybackControl::slower, 0);
    EXPECT_EQ(pace.viewerDelayMs(5), 20);
}

// ---- the host ----

RecordedCall call(RecordedCall::Kind kind, std::vector<uint8_t> keys = {}, int ms = 0) {
    RecordedCall c;
    c.kind = kind;
    c.keys = std::move(keys);
    c.delay_ms = ms;
    return c;
}

RecordedCall clockAt(int hundredths) {
    RecordedCall c = call(RecordedCall::clockRead);
    c.time = timeOf(hundredths);
    return c;
}

std::vector<uint8_t> recordingOf(const std::vector<RecordedCall>& calls) {
    RecordingWriter writer;
    writer.openInMemory({"1.4.0", "c:\\varna\\", 0});
    for (const RecordedCall& c : calls) writer.add(c);
    writer.close();
    return writer.bytes();
}

// A viewer on a clock of its own: every wait lets the time it asks for pass
// (a tenth of a second when it asks to wait for a key), and `onWait` plays
// the viewer's part: its keys steer the pace the playback lends it.
class Viewer : public PlaybackViewer {
public:
    void speaker(int) override {}
    void press(PlaybackControl control) { viewerControl(control); }
    void type(int character) { viewerKey(character); }

    double now_ms = 0;
    std::vector<int> waits;
    std::vector<int> delays;
    std::vector<std::pair<bool, double>> paces;  // paused, speed: each the playback told
    std::function<void(Viewer&)> onWait;

private:
    double nowMs() override { return now_ms; }
    void showAndWait(int wait_ms) override {
        waits.push_back(wait_ms);
        now_ms += wait_ms < 0 ? 100 : wait_ms;
        if (onWait) onWait(*this);
    }
    void delay(int delay_ms) override {
        delays.push_back(delay_ms);
        now_ms += delay_ms;
    }
    void paceChanged(const PlaybackPace& pace) override { paces.emplace_back(pace.paused(), pace.speed()); }
};

// The stop a call ends with; fails the test when it ends otherwise.
template <typename Call>
std::optional<SessionStop::Why> stopOf(Call call) {
    try {
        call();
    } catch (const SessionStop& stop) {
        return stop.why;
    }
    return std::nullopt;
}

TEST(PacedPlayback, GivesEachAnswerWhenTheViewerHasWatchedUpToIt) {
    const int noon = 12 * 360000;
    const std::vector<uint8_t> bytes = recordingOf({
        call(RecordedCall::pace, {}, 0),
        call(RecordedCall::keyTest),
        clockAt(noon),
        clockAt(noon + 50),
        call(RecordedCall::pace, {}, 2000),
        call(RecordedCall::keyTest, {'a'}),
        call(RecordedCall::delay, {}, 40),
        call(RecordedCall::keyWait, {13}),
    });
    for (const double speed : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        resetKeyboard();
        RecordingReader reader(bytes);
        RecordingPlayer player(reader);
        Viewer viewer;
        PacedPlayback playback(player, viewer);
        if (speed > 1) viewer.press(PlaybackControl::faster);
        if (speed < 1) viewer.press(PlaybackControl::slower);
        playback.keyTestFoundNothing();
        EXPECT_EQ(viewer.now_ms, 0);
        EXPECT_EQ(playback.timeOfDay().seconds, 0);
        EXPECT_EQ(playback.timeOfDay().hundredths, 50);
        EXPECT_DOUBLE_EQ(viewer.now_ms, 500 / speed) << "the clock readings' half second";
        playback.keyTestFoundNothing();
        EXPECT_DOUBLE_EQ(viewer.now_ms, 2000 / speed) << "the pace mark's two seconds";
        ASSERT_EQ(keysWaiting(), 1);
        EXPECT_EQ(readKey(), 'a');
        playback.delay(40);
        ASSERT_FALSE(viewer.delays.empty());
        EXPECT_EQ(viewer.delays.back(), static_cast<int>(40 / speed));
        playback.waitForKey();
        EXPECT_EQ(readKey(), 13);
        EXPECT_DOUBLE_EQ(viewer.now_ms, 2040 / speed);
    }
}

TEST(PacedPlayback, PausedItWaitsAndStoppedItEnds) {
    const std::vector<uint8_t> bytes = recordingOf({
        call(RecordedCall::pace, {}, 1000),
        call(RecordedCall::keyTest),
        call(RecordedCall::pace, {}, 1000),
        call(RecordedCall::keyTest),
    });
    resetKeyboard();
    RecordingReader reader(bytes);
    RecordingPlayer player(reader);
    Viewer viewer;
    PacedPlayback playback(player, viewer);
    // Paused at once, resumed after five waits for a key: the viewer has
    // waited half a second more than the mark's second.
    viewer.press(PlaybackControl::pauseOrResume);
    int waits_paused = 0;
    viewer.onWait = [&](Viewer& v) {
        if (v.waits.back() < 0 && ++waits_paused == 5) v.press(PlaybackControl::pauseOrResume);
    };
    playback.keyTestFoundNothing();
    EXPECT_EQ(waits_paused, 5);
    EXPECT_DOUBLE_EQ(viewer.now_ms, 1500);
    // Esc while it waits for the next mark: the playback ends after that
    // one wait (the viewer, half a second behind, waits until 2500).
    viewer.onWait = [](Viewer& v) { v.press(PlaybackControl::stop); };
    const size_t waits_before = viewer.waits.size();
    EXPECT_EQ(stopOf([&] { playback.keyTestFoundNothing(); }), SessionStop::Why::viewer);
    EXPECT_TRUE(playback.stoppedByViewer());
    EXPECT_EQ(viewer.waits.size(), waits_before + 1);
    EXPECT_DOUBLE_EQ(viewer.now_ms, 2500);
}

TEST(PacedPlayback, ARecordingThatHoldsNoTimeStillShowsTheGameAndTakesTheViewersKeys) {
    // A hundred thousand key tests with no pace mark or clock reading (a
    // file made by hand): the viewer is shown the game every 50 ms of the
    // time the answers take, and Esc then stops it.
    std::vector<RecordedCall> calls(100000, call(RecordedCall::keyTest));
    const std::vector<uint8_t> bytes = recordingOf(calls);
    RecordingReader reader(bytes);
    RecordingPlayer player(reader);
    Viewer viewer;
    PacedPlayback playback(player, viewer);
    int answers = 0;
    for (; answers < 2000; ++answers) {
        playback.keyTestFoundNothing();
        viewer.now_ms += 1;  // each answer takes the game a millisecond
    }
    EXPECT_EQ(viewer.waits.size(), 2000u / 50 - 1);
    for (int wait : viewer.waits) EXPECT_EQ(wait, 0);
    viewer.onWait = [](Viewer& v) { v.press(PlaybackControl::stop); };
    EXPECT_EQ(stopOf([&] {
                  for (;;) {
                      playback.keyTestFoundNothing();
                      viewer.now_ms += 1;
                      ++answers;
                  }
              }),
              SessionStop::Why::viewer);
    EXPECT_LE(answers, 2000 + 50);
}

// ---- the end of a recorded game ----

// A player's window: each key test takes 10 ms; the wait for a key lasts
// the given time and ends with the window closed (or the game's exit).
class ClosingWindow : public Host {
public:
    explicit ClosingWindow(int64_t& clock_ms) : clock_ms_(clock_ms) {}
    int waitBeforeClose_ms = 0;
    void keyTestFoundNothing() override { clock_ms_ += 10; }
    void waitForKey() override {
        clock_ms_ += waitBeforeClose_ms;
        throw SessionStop{SessionStop::Why::player, {}};
    }
    TimeOfDay timeOfDay() override { return {}; }
    void delay(int delay_ms) override { clock_ms_ += delay_ms; }
    void speaker(int) override {}

private:
    int64_t& clock_ms_;
};

int64_t clockOf(void* context) { return *static_cast<int64_t*>(context); }

TEST(PacedPlayback, ThePlaybackOfAGameClosedWhileItWaitedShowsItsLastScreenAsLongAsThePlayerDid) {
    // The player looks at a screen that waits for a key (the help, say)
    // for 4 s, or for no time at all, and closes the window: the recording
    // holds that time, and its playback shows the screen that long before
    // it ends. Whatever the game's end, a pace mark comes before it.
    for (const int looked_ms : {4000, 0}) {
        SCOPED_TRACE("looked at for " + std::to_string(looked_ms) + " ms");
        int64_t clock_ms = 0;
        ClosingWindow window(clock_ms);
        window.waitBeforeClose_ms = looked_ms;
        RecordingWriter writer;
        writer.openInMemory({"1.4.0", "c:\\varna\\", 0});
        RecordingHost recorder(window, writer, clockOf, &clock_ms);
        for (int i = 0; i < 3; ++i) recorder.keyTestFoundNothing();
        EXPECT_EQ(stopOf([&] { recorder.waitForKey(); }), SessionStop::Why::player);
        recorder.recordEnd(0, true);
        writer.close();

        RecordingReader reader(writer.bytes());
        std::vector<RecordedCall> calls;
        while (std::optional<RecordedCall> c = reader.next()) calls.push_back(*c);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2].kind, RecordedCall::pace);
        EXPECT_EQ(calls[calls.size() - 2].delay_ms, 30 + looked_ms);
        EXPECT_EQ(calls.back().kind, RecordedCall::end);
        EXPECT_TRUE(calls.back().stoppedByPlayer);

        resetKeyboard();
        RecordingReader replay(writer.bytes());
        RecordingPlayer player(replay);
        Viewer viewer;
        PacedPlayback playback(player, viewer);
        for (int i = 0; i < 3; ++i) playback.keyTestFoundNothing();
        EXPECT_EQ(stopOf([&] { playback.waitForKey(); }), SessionStop::Why::recordedStop);
        EXPECT_DOUBLE_EQ(viewer.now_ms, 30 + looked_ms);
    }
}

}  // namespace
