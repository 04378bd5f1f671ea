#include "hosts/middle/paced_playback.h"

PacedPlayback::PacedPlayback(RecordingPlayer& player, PlaybackViewer& viewer)
    : player_(player), viewer_(viewer), pace_(viewer.nowMs()), lastShown_ms_(viewer.nowMs()) {
    player_.onPace(
        [](void* context, int pace_ms) {
            auto& self = *static_cast<PacedPlayback*>(context);
            self.pace_.paceMark(pace_ms);
            self.catchUp();
        },
        this);
    viewer_.steer(&pace_);
    viewer_.paceChanged(pace_);
}

PacedPlayback::~PacedPlayback() {
    viewer_.steer(nullptr);
    player_.onPace(nullptr, nullptr);
}

// Shows the game until the viewer has caught up with the recording.
void PacedPlayback::catchUp() {
    for (;;) {
        if (pace_.stopped()) throw SessionStop{SessionStop::Why::viewer, {}};
        const double now_ms = viewer_.nowMs();
        const int wait_ms = pace_.msToWait(now_ms);
        if (wait_ms == 0 && now_ms - lastShown_ms_ < showAtLeastEveryMs) return;
        lastShown_ms_ = now_ms;
        viewer_.showAndWait(wait_ms);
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
    pace_.delayWatched(delay_ms, viewer_.nowMs());
}
