// A recording shown to a viewer at the pace it was played: the window's
// --play and a recording dropped on the page. The game gets the recorded
// answers; the viewer sees what it draws when it drew it and hears its
// tones. The viewer's keys never reach the game: they pause and resume the
// playback, change its speed (1/4 to 16 times) and stop it.
#pragma once

#include "hosts/middle/playback_pace.h"
#include "hosts/middle/playback_viewer.h"
#include "hosts/middle/recording_host.h"
#include "machine/host.h"

// The playback as the machine's host: each call waits until the viewer has
// caught up with the recording, then gives the recorded answer. Ends by a
// SessionStop when the viewer stops it, or at the recorded player's stop.
class PacedPlayback : public Host {
public:
    PacedPlayback(RecordingPlayer& player, PlaybackViewer& viewer);
    ~PacedPlayback() override;
    PacedPlayback(const PacedPlayback&) = delete;
    PacedPlayback& operator=(const PacedPlayback&) = delete;

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override { viewer_.speaker(frequency_hz); }

    const PlaybackPace& pace() const { return pace_; }
    bool stoppedByViewer() const { return pace_.stopped(); }

    // Where the recording holds no time at all (a hand-made file, say),
    // the viewer is still shown the game, and the viewer's keys taken, this
    // often.
    static constexpr double showAtLeastEveryMs = 50;

private:
    void catchUp();

    RecordingPlayer& player_;
    PlaybackViewer& viewer_;
    PlaybackPace pace_;
    double lastShown_ms_;
};
