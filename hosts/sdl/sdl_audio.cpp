#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "hosts/sdl/sdl_trace.h"

namespace {

constexpr int16_t amplitude = 6554;  // a fifth of full scale: a modest beep

// After this much silence the audio thread rests until the next tone.
constexpr int64_t restAfterSamples = SdlSpeaker::sampleRate;  // a second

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
    deviceBufferSamples = std::max<int>(obtained.samples, 64);
    anchorTime = Clock::now();
    available = true;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// Where a change made now goes on the sample clock: half a buffer ahead of
// the wall clock as matched to the audio thread, so that changes keep their
// spacing; never before the next buffer, which the audio thread fills next.
// A resting thread fills that buffer the moment it is woken. The wall clock
// and the device's clock drift apart slowly; they are matched again whenever
// the speaker is silent with nothing queued.
int64_t SdlSpeaker::sampleForNow(Clock::time_point now) {
    const int64_t ahead = deviceBufferSamples / 2;
    const auto elapsed_us = std::chrono::duration_cast<std::chrono::microseconds>(now - anchorTime).count();
    int64_t at = anchorSample + elapsed_us * sampleRate / 1000000 + ahead;
    if (events.empty() && currentFrequency == 0 &&
        (threadResting || at < renderedSamples ||
         at > renderedSamples + 3 * static_cast<int64_t>(deviceBufferSamples))) {
        anchorTime = now;
        anchorSample = renderedSamples;
        at = threadResting ? renderedSamples : renderedSamples + ahead;
    }
    return std::max(at, renderedSamples);
}

// A change is placed once the game's next step is known: together with the
// end of the game's wait when one follows (gameWaited), else at the host's
// next call (flush).
void SdlSpeaker::sound(int frequency_hz) {
    if (!tried) open();
    if (!available) return;
    flush();
    pending = true;
    pendingFrequency = std::clamp(frequency_hz, 0, sampleRate / 2);
    pendingTime = Clock::now();
}

void SdlSpeaker::flush() {
    if (!pending) return;
    pending = false;
    std::unique_lock<std::mutex> guard(lock);
    const bool wake_thread = place(pendingFrequency, pendingTime);
    guard.unlock();
    if (wake_thread) wake.notify_one();
}

// While a tone sounds, the game's wait ends it where the wait ends: the
// change the game makes then (silence, or the next tone of a beep) takes its
// place, exactly there. So a game thread that wakes late on a busy machine
// cannot make the tone longer, however small the audio buffer. A tone and
// the end of the wait after it reach the audio thread together: a thread
// woken for the tone cannot play past its end before the end is known.
void SdlSpeaker::gameWaited(int delay_ms) {
    if (!available) return;
    std::unique_lock<std::mutex> guard(lock);
    bool wake_thread = false;
    if (pending) {
        pending = false;
        wake_thread = place(pendingFrequency, pendingTime);
    }
    waitedSinceLastEvent_ms += delay_ms;
    if (lastFrequency != 0) {
        if (!events.empty() && events.back().endOfWait) events.pop_back();
        const int64_t end = lastEventSample + waitedSinceLastEvent_ms * sampleRate / 1000;
        if (end >= renderedSamples) {
            events.push_back({end, 0, true});
            endOfWaitQueued = true;
        }
    }
    guard.unlock();
    if (wake_thread) wake.notify_one();
}

// With the lock held: the change into the queue. True when the audio thread
// rests and is to be woken for it.
bool SdlSpeaker::place(int frequency_hz, Clock::time_point now) {
    const int64_t waited_ms = waitedSinceLastEvent_ms;
    waitedSinceLastEvent_ms = 0;
    const bool was_sounding = lastFrequency != 0;
    lastFrequency = frequency_hz;
    const bool end_of_wait_queued = endOfWaitQueued;
    endOfWaitQueued = false;
    if (!was_sounding && frequency_hz == 0) return false;  // silent already

    int64_t at = -1;
    // A change that follows the last one after a delay of the game's own is
    // placed exactly that delay later, however late the game thread woke,
    // as long as the audio thread has not played that moment yet. (When it
    // has, the game waited for something else as well, a key say, and the
    // change comes now.)
    if (waited_ms > 0) {
        const int64_t exact = lastEventSample + waited_ms * sampleRate / 1000;
        const bool end_pending = !events.empty() && events.back().endOfWait;
        if (end_pending) events.pop_back();
        if (exact >= renderedSamples) {
            at = exact;
        } else if (end_of_wait_queued && !end_pending && frequency_hz == 0) {
            // The tone already ended where the wait did: nothing to change.
            lastEventSample = exact;
            return false;
        }
    }
    if (at < 0) at = sampleForNow(now);
    at = std::max(at, lastEventSample);
    lastEventSample = at;
    events.push_back({at, frequency_hz, false});
    return threadResting;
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
    while (!closing && events.empty() && currentFrequency == 0 && renderedSamples - silentSince >= restAfterSamples) {
        threadResting = true;
        wake.wait(guard);
    }
    threadResting = false;
    if (closing) {
        std::memset(samples, 0, static_cast<size_t>(count) * sizeof(int16_t));
        return;
    }
    const auto called = tracing() ? std::chrono::system_clock::now() : std::chrono::system_clock::time_point{};
    for (int i = 0; i < count; ++i) {
        const int64_t now = renderedSamples + i;
        while (!events.empty() && events.front().atSample <= now) {
            const int frequency = events.front().frequencyHz;
            if (currentFrequency == 0 && frequency != 0 && tracing()) {
                // The moment this sample goes to the device: the buffer's, and i samples on.
                traceAt("tone", called + std::chrono::microseconds(i * 1000000LL / sampleRate), frequency);
            }
            if (frequency == 0) {
                phase = 0;  // each tone starts on a rising edge
                if (currentFrequency != 0) silentSince = now;
            }
            currentFrequency = frequency;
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
