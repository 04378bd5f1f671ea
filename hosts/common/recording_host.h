// Recording and playing back through the machine's host calls.
//
// RecordingHost stands between the machine and the real host: every call
// goes through to the real host, and its answer (the time it told, the keys
// that arrived meanwhile) goes into the recording. RecordingPlayer gives
// the recorded answers back, in the same order, to a host that plays a
// recording: the keys go into the keyboard buffer as they arrived then.
#pragma once

#include "hosts/common/recording.h"
#include "machine/host.h"

class RecordingHost : public Host {
public:
    RecordingHost(Host& inner, RecordingWriter& writer) : inner_(inner), writer_(writer) {}

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override { inner_.speaker(frequency_hz); }

private:
    std::vector<uint8_t> keysSince(int waiting_before) const;
    void flushIfDue();

    Host& inner_;
    RecordingWriter& writer_;
};

// The recording has come to where the player stopped the game (closed the
// window): playback ends there as the game did then, with exit code 0.
struct PlaybackStopped {};

class RecordingPlayer {
public:
    explicit RecordingPlayer(RecordingReader& reader) : reader_(reader) {}

    // Each answers the machine's call of the same name with the next
    // recorded answer; a RecordingError when the recording holds another
    // kind of answer there (it was made with another game or other data)
    // or stops short; PlaybackStopped at the player's stop.
    void answerKeyTest();
    void answerKeyWait();
    TimeOfDay answerClock();
    void answerDelay(int delay_ms);

    // The game has ended with exit_code: the recording must end there too.
    void checkEnd(int exit_code);

private:
    RecordedCall expect(RecordedCall::Kind kind);

    RecordingReader& reader_;
};

// Whether a recording can be played with this build and this drive C; an
// empty string when it can, else the one-line reason.
std::string playbackRefusal(const RecordingHeader& header, const std::string& game_version, const std::string& drive_c);
