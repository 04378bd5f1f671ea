// The PC speaker through SDL audio: SDL's device and its thread, which takes
// its samples from the tone scheduler (hosts/middle/tone_scheduler.h) and
// rests after a second of silence.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "hosts/middle/tone_scheduler.h"

class SdlSpeaker : private ToneObserver {
public:
    static constexpr int sampleRate = 44100;
    // A small buffer (5.8 ms) puts a tone little after its key.
    static constexpr int bufferSamples = 256;

    SdlSpeaker() = default;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker() override;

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
    static void callback(void* self, Uint8* stream, int length_bytes);
    void render(int16_t* samples, int count);
    void toneStarted(int64_t at_sample, int frequency_hz) override;
    void wakeIf(bool resting_thread_has_work);

    SDL_AudioDeviceID device = 0;
    bool tried = false;
    bool available = false;  // a device is open

    // Shared with the audio thread, under the lock; made before the thread
    // starts.
    std::mutex lock;
    std::condition_variable wake;
    std::optional<ToneScheduler> tones;
    bool closing = false;

    // Audio thread only: the buffer being rendered, for the trace.
    std::chrono::system_clock::time_point renderCalled{};
    int64_t renderFrom = 0;
};
