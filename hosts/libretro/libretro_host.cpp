#include "hosts/libretro/libretro_host.h"

#include "hosts/middle/session_stop.h"
#include "machine/keyboard.h"

namespace {

// The scheduler's sample 0 is the start of the first frame whose samples
// the frontend takes next, in microseconds of the game's clock: the
// moment's own frame, or the one after it when the game has passed it.
int64_t firstSampleUs(const FrameMoment& from) {
    const int64_t frame = from.elapsedMs >= LibretroHost::frameEndMs(from.frame) ? from.frame + 1 : from.frame;
    return frame * 1'000'000 / LibretroHost::framesPerSecond;
}

}  // namespace

// One sample of audio a buffer: every change goes at the sample of the
// game's clock where it was made, since the frontend takes the samples only
// once the game has passed them.
LibretroHost::LibretroHost(FrameBaton& baton, const FrameMoment& from)
    : baton_(baton),
      dayStartMs_(from.dayStartMs),
      frame_(from.frame),
      tones_(sampleRate, 1, firstSampleUs(from)) {
    clock_.setTimeOfDay(dayStartMs_);
    clock_.advanceTo(from.elapsedMs);
}

void LibretroHost::handBackWhileDue() {
    while (clock_.elapsedMs() >= frameEndMs(frame_)) {
        tones_.flush();
        if (!baton_.handBack()) throw SessionStop{SessionStop::Why::player, {}};
        ++frame_;
        for (const PadKey& key : inbox_) {
            if (key.extended) {
                pushExtendedKey(key.code);
            } else {
                pushKey(key.code);
            }
        }
        inbox_.clear();
    }
}

void LibretroHost::keyTestFoundNothing() {
    handBackWhileDue();
    tones_.flush();
    clock_.advance(1);
}

void LibretroHost::waitForKey() {
    for (;;) {
        handBackWhileDue();
        if (keysWaiting() > 0) return;
        tones_.flush();
        clock_.advanceTo(frameEndMs(frame_));
    }
}

TimeOfDay LibretroHost::timeOfDay() {
    tones_.flush();
    return clock_.timeOfDay();
}

void LibretroHost::delay(int delay_ms) {
    handBackWhileDue();
    tones_.gameWaited(delay_ms);
    clock_.advance(delay_ms);
}

void LibretroHost::speaker(int frequency_hz) { tones_.sound(frequency_hz, nowUs()); }
