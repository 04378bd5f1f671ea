// Recording and playing back through the machine's host calls.
//
// RecordingHost stands between the machine and the real host: every call
// goes through to the real host, and its answer (the time it told, the keys
// that arrived meanwhile) goes into the recording. RecordingPlayer gives
// the recorded answers back, in the same order, to a host that plays a
// recording: the keys go into the keyboard buffer as they arrived then.
#pragma once

#include <string>

#include "hosts/middle/recording.h"
#include "hosts/middle/session_stop.h"
#include "machine/host.h"

class RecordingHost : public Host {
public:
    // A game in which more than maxKeysWaiting keys wait at once stops
    // the writer's recording there: no playback would take them.
    // elapsed_ms: the player's time, for the pace marks (the wall clock in
    // the window; the virtual clock headless, so that a script records the
    // same file every time). Marks come with every key and at least every
    // ten seconds, so that playback can show the game at its own pace also where
    // the game reads no clock (the menu, the pause).
    using ElapsedMs = int64_t (*)(void* context);
    RecordingHost(Host& inner, RecordingWriter& writer, ElapsedMs elapsed_ms, void* context)
        : inner_(inner),
          writer_(writer),
          elapsedMs_(elapsed_ms),
          context_(context),
          lastMark_ms_(elapsed_ms(context)) {}

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override { inner_.speaker(frequency_hz); }

    // The game's end: its exit code, or that the player stopped it (closed
    // the window, the page, ran out of script). A pace mark goes before it,
    // so that a playback shows the last screen for as long as the player
    // looked at it, however the game ended.
    void recordEnd(int exit_code, bool stopped_by_player);

private:
    std::vector<uint8_t> keysSince(int waiting_before) const;
    void add(const RecordedCall& call, bool marked = false);
    void addWithKeys(RecordedCall::Kind kind, int keys_before, int delay_ms = 0);

    Host& inner_;
    RecordingWriter& writer_;
    ElapsedMs elapsedMs_;
    void* context_;
    int64_t lastMark_ms_;  // the marks count from the start
};

class RecordingPlayer {
public:
    explicit RecordingPlayer(RecordingReader& reader) : reader_(reader) {}

    // Called with each pace mark's milliseconds as playback passes it.
    using PaceListener = void (*)(void* context, int pace_ms);
    void onPace(PaceListener listener, void* context) {
        paceListener_ = listener;
        paceContext_ = context;
    }
    // Called with every record as playback reads it, pace marks and
    // answers alike, but not the end: a resumed game writes them again.
    using RecordListener = void (*)(void* context, const RecordedCall& call);
    void onRecord(RecordListener listener, void* context) {
        recordListener_ = listener;
        recordContext_ = context;
    }

    // The recording has no answer left for the game: it stops there
    // without an end (cut short by a crash), or at the recorded player's
    // stop. A resumed game goes on live from there.
    bool exhausted();

    // Each answers the machine's call of the same name with the next
    // recorded answer; a RecordingError when the recording holds another
    // kind of answer there (it was made with another game or other data),
    // stops short, or brings keys until more than maxKeysWaiting would
    // wait; at the recorded player's stop (the window closed), a
    // SessionStop (recordedStop): playback ends there as the game did then.
    void answerKeyTest();
    void answerKeyWait();
    TimeOfDay answerClock();
    void answerDelay(int delay_ms);

    // The game has ended with exit_code: the recording must end there too
    // (a RecordingError when it does not).
    void checkEnd(int exit_code);

private:
    RecordedCall expect(RecordedCall::Kind kind);
    std::optional<RecordedCall> nextAnswer();
    std::optional<RecordedCall> readAnswer();
    void pushKeys(const std::vector<uint8_t>& keys);

    RecordingReader& reader_;
    PaceListener paceListener_ = nullptr;
    void* paceContext_ = nullptr;
    RecordListener recordListener_ = nullptr;
    void* recordContext_ = nullptr;
    // The answer exhausted() looked at, still to be given.
    std::optional<RecordedCall> ahead_;
    bool lookedAhead_ = false;
};

// Whether a recording can be played with this build and this drive C; an
// empty string when it can, else the one-line reason.
std::string playbackRefusal(const RecordingHeader& header, const std::string& game_version, const std::string& drive_c);
