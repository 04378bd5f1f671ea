// The page's PC speaker: the tone scheduler (hosts/middle/tone_scheduler.h)
// places the game's changes on the audio context's own sample clock, and
// the page's WebAudio oscillator (browser_library.js) plays each at its
// sample. The wave is WebAudio's: the page's audio runs on a thread of the
// browser's, which the game's thread cannot feed without gaps while it
// sleeps, but whose clock it can read.
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/middle/tone_scheduler.h"

class BrowserSpeaker : private ToneObserver {
public:
    // As the window's speaker: a change, the game's delay, and the host's
    // other calls, each placing what the game changed.
    void sound(int frequency_hz);
    void gameWaited(int delay_ms);
    void flush();

private:
    bool followAudio();
    void queued(const ToneChange& change) override;
    void withdrawn(const ToneChange& change) override;

    std::optional<ToneScheduler> tones;  // made with the page's audio, at its rate
    int audioContext = 0;                // which of the page's audio contexts it follows
};
