// The PC speaker through SDL audio: a square wave whose on and off come as
// timed events, so that a tone lasts as long as the game let it sound.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

class SdlSpeaker {
public:
    static constexpr int sampleRate = 44100;

    SdlSpeaker() = default;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker();

    // Opens the audio device; false (and the game stays silent) when there
    // is none.
    bool open();

    // From now on a square wave at frequency_hz; 0 is silence.
    void sound(int frequency_hz);

    // The game waited delay_ms (between a tone and the next change, as in
    // its clicks and beeps). The next change is placed that far after the
    // last one, not when the game thread got round to it, so that a busy
    // machine cannot stretch a 5 ms click.
    void gameWaited(int delay_ms) { waitedSinceLastEvent_ms += delay_ms; }

    // Called now and then by the game thread: after a second of silence
    // with nothing queued the device is closed, and the next tone opens it
    // again. (A paused SDL device keeps its audio thread waking as often as
    // a playing one, feeding the sound card silence: closing it is what
    // lets an idle game sleep.)
    void restWhenQuiet(std::chrono::steady_clock::time_point now);
    bool resting() const { return available && device == 0; }

private:
    struct ToneEvent {
        int64_t atSample;  // on the speaker's own running sample clock
        int frequencyHz;
    };
    using Clock = std::chrono::steady_clock;

    bool openDevice();
    static void callback(void* self, Uint8* stream, int length_bytes);
    void render(int16_t* samples, int count);
    int64_t samplesSinceAnchor(Clock::time_point now) const;

    SDL_AudioDeviceID device = 0;
    int bufferSamples = 512;

    // Shared with the audio thread; guarded by the device lock.
    std::deque<ToneEvent> events;
    int64_t renderedSamples = 0;  // samples the callback has produced

    // Game thread only: the wall-clock moment that corresponds to anchorSample.
    Clock::time_point anchorTime{};
    int64_t anchorSample = 0;
    int64_t lastEventSample = 0;
    bool available = false;     // a device could be opened
    bool silenceQueued = true;  // the last event was silence
    Clock::time_point lastEventTime{};
    int64_t waitedSinceLastEvent_ms = 0;

    // Audio thread only.
    int currentFrequency = 0;
    int phase = 0;  // 0 .. sampleRate-1
};
