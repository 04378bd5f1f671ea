// The game's side of the core: the machine's host calls on a clock that
// follows the frames the frontend runs. Each empty key test lets one
// millisecond pass (as the headless driver's waits do), a delay its own
// length, a wait for a key the rest of the frame; whenever the clock has
// reached the end of the frame, the turn goes back to the frontend
// (FrameBaton) and the game goes on in the next frame, with that frame's
// keys in the keyboard buffer. Nothing but the frames moves the clock, so
// the same keys at the same frames give the same game.
//
// The turn is handed back only as a call begins, before the call has done
// anything: a save state made between two frames is the recording of every
// call before that one, and a replay of it stops at the same call, where
// the restored game hands back at the same moment.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/libretro/frame_baton.h"
#include "hosts/middle/gamepad_map.h"
#include "hosts/middle/tone_scheduler.h"
#include "hosts/middle/virtual_clock.h"
#include "machine/host.h"

// Where the game stands on the frontend's frames: all a restored game
// needs to go on at the same moment.
struct FrameMoment {
    int64_t frame = 0;      // the frame the game is running in
    int64_t elapsedMs = 0;  // the game's clock since its first frame began
    int64_t dayStartMs = noonMs;  // the time of day when the clock was 0
};

class LibretroHost : public Host {
public:
    static constexpr int framesPerSecond = 60;
    static constexpr int sampleRate = 44100;
    static constexpr int samplesPerFrame = sampleRate / framesPerSecond;

    LibretroHost(FrameBaton& baton, const FrameMoment& from);

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    // The frontend's side, while the game waits for its turn.
    //
    // Keys for the keyboard buffer as the next frame begins.
    void giveKeys(const std::vector<PadKey>& keys) { inbox_.insert(inbox_.end(), keys.begin(), keys.end()); }
    FrameMoment moment() const { return {frame_, clock_.elapsedMs(), dayStartMs_}; }
    // The next frame's samples of the speaker.
    void renderFrameSamples(int16_t* samples) { tones_.render(samples, samplesPerFrame); }

    // The end of frame n on the game's clock: the first millisecond at or
    // after the frame's last sample.
    static int64_t frameEndMs(int64_t frame) { return ((frame + 1) * 1000 + framesPerSecond - 1) / framesPerSecond; }

private:
    void handBackWhileDue();
    int64_t nowUs() const { return clock_.elapsedMs() * 1000; }

    FrameBaton& baton_;
    VirtualClock clock_;
    int64_t dayStartMs_;
    int64_t frame_;
    std::vector<PadKey> inbox_;
    ToneScheduler tones_;
};
