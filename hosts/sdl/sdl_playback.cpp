#include "hosts/sdl/sdl_playback.h"

#include <algorithm>
#include <cmath>

SdlPlaybackHost::SdlPlaybackHost(SdlHost& window, RecordingPlayer& player)
    : window_(window), player_(player), lastLook_(Clock::now()) {
    window_.routeKeysTo(this);
    player_.onPace(
        [](void* context, int pace_ms) {
            auto& self = *static_cast<SdlPlaybackHost*>(context);
            self.marks_ms_ += pace_ms;
            self.recorded_ms_ = std::max(self.recorded_ms_, self.marks_ms_);
            self.catchUp();
        },
        this);
}

SdlPlaybackHost::~SdlPlaybackHost() {
    window_.routeKeysTo(nullptr);
    player_.onPace(nullptr, nullptr);
}

void SdlPlaybackHost::playbackKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE: paused_ = !paused_; break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: speed_ = std::min(speed_ * 2, 16.0); break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: speed_ = std::max(speed_ / 2, 0.25); break;
        case SDLK_ESCAPE: stopped_ = true; break;
        default: break;
    }
}

void SdlPlaybackHost::advanceViewerClock() {
    const auto now = Clock::now();
    if (!paused_) watched_ms_ += std::chrono::duration<double, std::milli>(now - lastLook_).count() * speed_;
    lastLook_ = now;
}

void SdlPlaybackHost::catchUp() {
    for (;;) {
        if (stopped_) throw PlaybackStopped{};
        advanceViewerClock();
        if (!paused_ && watched_ms_ >= recorded_ms_) return;
        // Presents what changed and waits for the window's events a
        // hundredth or two; the keys go to playbackKey.
        window_.keyTestFoundNothing();
    }
}

void SdlPlaybackHost::keyTestFoundNothing() {
    catchUp();
    player_.answerKeyTest();
}

void SdlPlaybackHost::waitForKey() {
    catchUp();
    player_.answerKeyWait();
}

TimeOfDay SdlPlaybackHost::timeOfDay() {
    const TimeOfDay time = player_.answerClock();
    // Between pace marks the recording's clock readings set the pace;
    // a jump (midnight, a clock set) is no time at all.
    const int hundredths = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
    if (lastHundredths_ >= 0 && hundredths > lastHundredths_ && hundredths - lastHundredths_ <= 100) {
        recorded_ms_ += 10.0 * (hundredths - lastHundredths_);
    }
    lastHundredths_ = hundredths;
    catchUp();
    return time;
}

void SdlPlaybackHost::delay(int delay_ms) {
    player_.answerDelay(delay_ms);
    catchUp();
    // The delay itself at the chosen speed, so that a tone sounds as long
    // as it did (at the speed of 1).
    window_.delay(std::max(1, static_cast<int>(std::lround(delay_ms / speed_))));
    advanceViewerClock();
    recorded_ms_ += delay_ms;
    watched_ms_ = std::max(watched_ms_, recorded_ms_);
}
