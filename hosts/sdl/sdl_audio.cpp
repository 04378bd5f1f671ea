#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "hosts/sdl/sdl_alsa_quiet.h"
#include "hosts/sdl/sdl_trace.h"

namespace {

// After this much silence the audio thread rests until the next tone.
constexpr int64_t restAfterSamples = SdlSpeaker::sampleRate;  // a second

int64_t steadyNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SdlSpeaker::~SdlSpeaker() { close(); }

// The audio thread may be resting in the callback: it is woken to end.
void SdlSpeaker::close() {
    if (device == 0) return;
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    wake.notify_all();
    SDL_CloseAudioDevice(device);
    device = 0;
    available = false;
}

bool SdlSpeaker::open() {
    if (tried) return available;
    tried = true;
    quietAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    wanted.callback = &SdlSpeaker::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return false;
    // The audio thread starts only below.
    tones.emplace(sampleRate, std::max<int>(obtained.samples, 64), steadyNowUs(), static_cast<ToneObserver*>(this));
    available = true;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlSpeaker::sound(int frequency_hz) {
    if (!tried) open();
    if (!available) return;
    const int64_t now_us = steadyNowUs();
    std::unique_lock<std::mutex> guard(lock);
    const bool wake_thread = tones->sound(frequency_hz, now_us);
    guard.unlock();
    wakeIf(wake_thread);
}

// The game tests the keyboard a hundred times a second: with no change made
// the lock is not taken (only the game thread makes changes).
void SdlSpeaker::flush() {
    if (!available || !tones->changePending()) return;
    std::unique_lock<std::mutex> guard(lock);
    const bool wake_thread = tones->flush();
    guard.unlock();
    wakeIf(wake_thread);
}

void SdlSpeaker::gameWaited(int delay_ms) {
    if (!available) return;
    std::unique_lock<std::mutex> guard(lock);
    const bool wake_thread = tones->gameWaited(delay_ms);
    guard.unlock();
    wakeIf(wake_thread);
}

void SdlSpeaker::wakeIf(bool resting_thread_has_work) {
    if (resting_thread_has_work) wake.notify_one();
}

void SdlSpeaker::callback(void* self, Uint8* stream, int length_bytes) {
    static_cast<SdlSpeaker*>(self)->render(reinterpret_cast<int16_t*>(stream),
                                           length_bytes / static_cast<int>(sizeof(int16_t)));
}

// Runs on the audio thread.
void SdlSpeaker::render(int16_t* samples, int count) {
    std::unique_lock<std::mutex> guard(lock);
    // After a second of silence with nothing to play, the thread waits here
    // for the next tone instead of filling buffer after buffer with silence
    // (the device plays silence of its own meanwhile): an idle game costs
    // nothing, and the next tone goes to the device the moment it comes.
    while (!closing && tones->quietSamples() >= restAfterSamples) {
        tones->setResting(true);
        wake.wait(guard);
    }
    tones->setResting(false);
    if (closing) {
        std::memset(samples, 0, static_cast<size_t>(count) * sizeof(int16_t));
        return;
    }
    renderCalled = tracing() ? std::chrono::system_clock::now() : std::chrono::system_clock::time_point{};
    renderFrom = tones->rendered();
    tones->render(samples, count);
}

// The moment this sample goes to the device: the buffer's, and its place in
// the buffer on.
void SdlSpeaker::toneStarted(int64_t at_sample, int frequency_hz) {
    if (!tracing()) return;
    traceAt("tone", renderCalled + std::chrono::microseconds((at_sample - renderFrom) * 1000000LL / sampleRate),
            frequency_hz);
}
