#include "hosts/middle/paced_playback.h"

#include <algorithm>
#include <cmath>

// ---- the pace ----

void PlaybackPace::paceMark(int pace_ms) {
    marks_ms_ += pace_ms;
    recorded_ms_ = std::max(recorded_ms_, marks_ms_);
}

void PlaybackPace::clockReading(const TimeOfDay& time) {
    const int hundredths = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
    if (lastHundredths_ >= 0 && hundredths > lastHundredths_ && hundredths - lastHundredths_ <= 100) {
        recorded_ms_ += 10.0 * (hundredths - lastHundredths_);
    }
    lastHundredths_ = hundredths;
}

int PlaybackPace::viewerDelayMs(int delay_ms) const {
    return std::max(1, static_cast<int>(std::lround(delay_ms / speed_)));
}

void PlaybackPace::delayWatched(int delay_ms, double now_ms) {
    look(now_ms);
    recorded_ms_ += delay_ms;
    watched_ms_ = std::max(watched_ms_, recorded_ms_);
}

void PlaybackPace::look(double now_ms) {
    if (!paused_) watched_ms_ += (now_ms - lastLook_ms_) * speed_;
    lastLook_ms_ = now_ms;
}

void PlaybackPace::control(PlaybackControl control, double now_ms) {
    look(now_ms);
    switch (control) {
        case PlaybackControl::pauseOrResume: paused_ = !paused_; break;
        case PlaybackControl::faster: speed_ = std::min(speed_ * 2, fastest); break;
        case PlaybackControl::slower: speed_ = std::max(speed_ / 2, slowest); break;
        case PlaybackControl::stop: stopped_ = true; break;
    }
}

int PlaybackPace::msToWait(double now_ms) {
    look(now_ms);
    if (paused_) return -1;
    if (watched_ms_ >= recorded_ms_) return 0;
    return std::max(1, static_cast<int>(std::ceil((recorded_ms_ - watched_ms_) / speed_)));
}

// ---- the host ----

PacedPlayback::PacedPlayback(RecordingPlayer& player, double now_ms)
    : player_(player), pace_(now_ms), lastShown_ms_(now_ms) {
    player_.onPace(
        [](void* context, int pace_ms) {
            auto& self = *static_cast<PacedPlayback*>(context);
            self.pace_.paceMark(pace_ms);
            self.catchUp();
        },
        this);
}

PacedPlayback::~PacedPlayback() { player_.onPace(nullptr, nullptr); }

void PacedPlayback::control(PlaybackControl control) {
    pace_.control(control, viewerNowMs());
    paceChanged();
}

// Shows the game until the viewer has caught up with the recording.
void PacedPlayback::catchUp() {
    for (;;) {
        if (pace_.stopped()) throw PlaybackStopped{};
        const double now_ms = viewerNowMs();
        const int wait_ms = pace_.msToWait(now_ms);
        if (wait_ms == 0 && now_ms - lastShown_ms_ < showAtLeastEveryMs) return;
        lastShown_ms_ = now_ms;
        showAndWait(wait_ms);
        if (wait_ms == 0 && !pace_.stopped()) return;
    }
}

void PacedPlayback::keyTestFoundNothing() {
    catchUp();
    player_.answerKeyTest();
}

void PacedPlayback::waitForKey() {
    catchUp();
    player_.answerKeyWait();
}

TimeOfDay PacedPlayback::timeOfDay() {
    const TimeOfDay time = player_.answerClock();
    pace_.clockReading(time);
    catchUp();
    return time;
}

void PacedPlayback::delay(int delay_ms) {
    player_.answerDelay(delay_ms);
    catchUp();
    // The delay itself at the chosen speed, so that a tone sounds as long
    // as it did (at the speed of 1).
    viewerDelay(pace_.viewerDelayMs(delay_ms));
    pace_.delayWatched(delay_ms, viewerNowMs());
}
