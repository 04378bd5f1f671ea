// The PC speaker through SDL audio: a square wave whose on and off come as
// timed events, so that a tone lasts as long as the game let it sound.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

class SdlSpeaker {
public:
    static constexpr int sampleRate = 44100;
    // A small buffer (5.8 ms) puts a tone little after its key.
    static constexpr int bufferSamples = 256;

    SdlSpeaker() = default;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker();

    // Starts SDL's audio and opens the device, once; false (and the game
    // stays silent) when there is none. The first tone opens it if this has
    // not been called.
    bool open();
    bool opened() const { return tried; }
    // Before SDL's audio ends (SDL_Quit).
    void close();

    // From now on a square wave at frequency_hz; 0 is silence.
    void sound(int frequency_hz);
    // The host's calls other than a delay: a change the game made goes to
    // the audio thread now.
    void flush();

    // The game waits delay_ms (between a tone and the next change, as in
    // its clicks and beeps). The next change is placed that far after the
    // last one, not when the game thread gets round to it, so that a busy
    // machine cannot stretch a 5 ms click.
    void gameWaited(int delay_ms);

private:
    struct ToneEvent {
        int64_t atSample;  // on the speaker's own running sample clock
        int frequencyHz;
        bool endOfWait;  // silence where the game's wait ends, unless it changes the tone in time
    };
    using Clock = std::chrono::steady_clock;

    static void callback(void* self, Uint8* stream, int length_bytes);
    void render(int16_t* samples, int count);
    int64_t sampleForNow(Clock::time_point now);  // with the lock held
    bool place(int frequency_hz, Clock::time_point now);

    SDL_AudioDeviceID device = 0;
    int deviceBufferSamples = bufferSamples;
    bool tried = false;
    bool available = false;  // a device is open

    // Shared with the audio thread, under the lock.
    std::mutex lock;
    std::condition_variable wake;
    std::deque<ToneEvent> events;
    int64_t renderedSamples = 0;  // samples the callback has produced
    int64_t silentSince = 0;      // the sample where the speaker last fell silent
    bool threadResting = false;
    bool closing = false;

    // Game thread only: the wall-clock moment that corresponds to anchorSample.
    Clock::time_point anchorTime{};
    int64_t anchorSample = 0;
    int64_t lastEventSample = 0;
    int lastFrequency = 0;         // what the game last asked for
    bool endOfWaitQueued = false;  // an endOfWait event went into the queue for the last change
    int64_t waitedSinceLastEvent_ms = 0;
    bool pending = false;  // a change the game made, not yet placed
    int pendingFrequency = 0;
    Clock::time_point pendingTime{};

    // Audio thread only.
    int currentFrequency = 0;
    int phase = 0;  // 0 .. sampleRate-1
};
