#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

#include "hosts/sdl/sdl_trace.h"

namespace {
constexpr int16_t amplitude = 6554;  // a fifth of full scale: a modest beep
}

SdlSpeaker::~SdlSpeaker() {
    if (device != 0) SDL_CloseAudioDevice(device);
}

bool SdlSpeaker::open() {
    available = openDevice();
    return available;
}

bool SdlSpeaker::openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &SdlSpeaker::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return false;
    // The audio thread starts only below: no lock needed yet.
    bufferSamples = std::max<int>(obtained.samples, 64);
    events.clear();
    renderedSamples = 0;
    currentFrequency = 0;
    phase = 0;
    anchorTime = Clock::now();
    anchorSample = 0;
    lastEventSample = 0;
    lastEventTime = anchorTime;
    silenceQueued = true;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

int64_t SdlSpeaker::samplesSinceAnchor(Clock::time_point now) const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - anchorTime).count();
    return elapsed * sampleRate / 1000000;
}

void SdlSpeaker::sound(int frequency_hz) {
    if (!available) return;
    frequency_hz = std::clamp(frequency_hz, 0, sampleRate / 2);
    const bool reopened = device == 0;
    if (reopened) {
        if (frequency_hz == 0) return;  // silent already
        // The device is opened again before the tone is placed: the tone
        // starts a little later, but lasts exactly as long as the game lets
        // it sound, as its end is placed from the same fresh anchor.
        if (!openDevice()) {
            available = false;
            return;
        }
    }
    const auto now = Clock::now();
    lastEventTime = now;
    silenceQueued = frequency_hz == 0;
    // Events are placed two buffers ahead of the audio thread, so that one
    // never arrives late and the gaps between them stay as the game made
    // them. The wall clock and the device's clock drift apart slowly; they
    // are matched again whenever the speaker is silent with nothing queued.
    const int64_t latency = 2 * static_cast<int64_t>(bufferSamples);
    SDL_LockAudioDevice(device);
    int64_t at = anchorSample + samplesSinceAnchor(now) + latency;
    if (reopened || (events.empty() && currentFrequency == 0 &&
                     (at < renderedSamples + bufferSamples / 2 ||
                      at > renderedSamples + 4 * static_cast<int64_t>(bufferSamples)))) {
        anchorTime = now;
        anchorSample = renderedSamples;
        at = renderedSamples + latency;
    }
    // A change that follows the last one after a delay of the game's own is
    // placed exactly that delay later, however late the game thread woke,
    // as long as the audio thread has not played that moment yet. (When it
    // has, the game waited for something else as well, a key say, and the
    // change comes now.)
    if (!reopened && waitedSinceLastEvent_ms > 0) {
        const int64_t exact = lastEventSample + waitedSinceLastEvent_ms * sampleRate / 1000;
        if (exact >= renderedSamples) at = exact;
    }
    waitedSinceLastEvent_ms = 0;
    at = std::max(at, lastEventSample);
    lastEventSample = at;
    events.push_back({at, frequency_hz});
    SDL_UnlockAudioDevice(device);
}

void SdlSpeaker::restWhenQuiet(Clock::time_point now) {
    constexpr auto quietTime = std::chrono::seconds(1);
    if (device == 0 || !silenceQueued) return;
    if (now - lastEventTime < quietTime) return;
    SDL_LockAudioDevice(device);
    const bool quiet = events.empty() && currentFrequency == 0;
    SDL_UnlockAudioDevice(device);
    if (!quiet) return;
    SDL_CloseAudioDevice(device);
    device = 0;
}

void SdlSpeaker::callback(void* self, Uint8* stream, int length_bytes) {
    static_cast<SdlSpeaker*>(self)->render(reinterpret_cast<int16_t*>(stream),
                                           length_bytes / static_cast<int>(sizeof(int16_t)));
}

// Runs on the audio thread with the device locked.
void SdlSpeaker::render(int16_t* samples, int count) {
    const auto called = tracing() ? std::chrono::system_clock::now() : std::chrono::system_clock::time_point{};
    for (int i = 0; i < count; ++i) {
        const int64_t now = renderedSamples + i;
        while (!events.empty() && events.front().atSample <= now) {
            if (tracing() && currentFrequency == 0 && events.front().frequencyHz != 0) {
                // The moment this sample goes to the device: the buffer's, and i samples on.
                traceAt("tone", called + std::chrono::microseconds(i * 1000000LL / sampleRate),
                        events.front().frequencyHz);
            }
            currentFrequency = events.front().frequencyHz;
            if (currentFrequency == 0) phase = 0;  // each tone starts on a rising edge
            events.pop_front();
        }
        if (currentFrequency == 0) {
            samples[i] = 0;
            continue;
        }
        samples[i] = phase < sampleRate / 2 ? amplitude : static_cast<int16_t>(-amplitude);
        phase += currentFrequency;
        if (phase >= sampleRate) phase -= sampleRate;
    }
    renderedSamples += count;
}
