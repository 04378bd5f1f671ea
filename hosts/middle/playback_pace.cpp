/*
 * Keeps two running times, how far the recording has got and how far the viewer has watched, and
 * works out the wait between them. Marks, clock readings and delays advance the first; look
 * advances the second by real time multiplied by the speed, unless paused.
 */
#include "hosts/middle/playback_pace.h"

#include <algorithm>
#include <cmath>

void PlaybackPace::paceMark(int pace_ms) {
    marks_ms_ += pace_ms;
    // Marks have their own sum, so time already counted from clock readings is not added twice.
    recorded_ms_ = std::max(recorded_ms_, marks_ms_);
}

void PlaybackPace::clockReading(const TimeOfDay& time) {
    const int hundredths = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
    // Only forward steps of up to a second count: 500 to 530 adds 300 ms, but midnight's fall to 0
    // adds nothing.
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
    // Books the time so far at the old speed before that changes.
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
    // Rounded up to at least 1, since 0 means caught up: 100 ms behind at speed 16 waits 7.
    return std::max(1, static_cast<int>(std::ceil((recorded_ms_ - watched_ms_) / speed_)));
}
