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

// ---- the viewer ----

std::vector<PlaybackControl> PlaybackViewer::takeControls() {
    std::vector<PlaybackControl> taken;
    taken.swap(controls_);
    return taken;
}

void PlaybackViewer::viewerKey(int character) {
    if (const std::optional<PlaybackControl> control = playbackControlOfKey(character)) viewerControl(*control);
}

// ---- the host ----

PacedPlayback::PacedPlayback(RecordingPlayer& player, PlaybackViewer& viewer)
    : player_(player), viewer_(viewer), pace_(viewer.nowMs()), lastShown_ms_(viewer.nowMs()) {
    player_.onPace(
        [](void* context, int pace_ms) {
            auto& self = *static_cast<PacedPlayback*>(context);
            self.pace_.paceMark(pace_ms);
            self.catchUp();
        },
        this);
    viewer_.paceChanged(pace_);
}

PacedPlayback::~PacedPlayback() { player_.onPace(nullptr, nullptr); }

// The viewer's keys, each counted at the time it is taken.
void PacedPlayback::takeViewerKeys() {
    const std::vector<PlaybackControl> controls = viewer_.takeControls();
    if (controls.empty()) return;
    for (const PlaybackControl control : controls) pace_.control(control, viewer_.nowMs());
    viewer_.paceChanged(pace_);
}

// Shows the game until the viewer has caught up with the recording.
void PacedPlayback::catchUp() {
    for (;;) {
        takeViewerKeys();
        if (pace_.stopped()) throw SessionStop{SessionStop::Why::viewer, {}};
        const double now_ms = viewer_.nowMs();
        const int wait_ms = pace_.msToWait(now_ms);
        if (wait_ms == 0 && now_ms - lastShown_ms_ < showAtLeastEveryMs) return;
        lastShown_ms_ = now_ms;
        viewer_.showAndWait(wait_ms);
        takeViewerKeys();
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
    viewer_.delay(pace_.viewerDelayMs(delay_ms));
    takeViewerKeys();
    pace_.delayWatched(delay_ms, viewer_.nowMs());
}
