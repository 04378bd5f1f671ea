// The pace of a recording as it plays to a viewer: how far the recording
// has got and how far the viewer has watched, at what speed, paused or not.
// It calls nothing: the playback (hosts/middle/paced_playback) and the
// viewer's keys (hosts/middle/playback_viewer) both steer it.
#pragma once

#include "hosts/middle/playback_keys.h"
#include "machine/host.h"

// The pace alone: how far the recording has got in its own milliseconds
// (its pace marks, the clock readings between them, the game's delays) and
// how far the viewer has watched (the viewer's clock times the speed, not
// while paused). Times are the viewer's steady clock in milliseconds.
class PlaybackPace {
public:
    static constexpr double slowest = 0.25;
    static constexpr double fastest = 16;

    explicit PlaybackPace(double now_ms) : lastLook_ms_(now_ms) {}

    // A pace mark: the player's time since the last one. The recording is
    // at least as far as the marks add up to.
    void paceMark(int pace_ms);
    // Between marks the clock readings set the pace; a step back (midnight)
    // or of more than a second (a clock set) is no time at all.
    void clockReading(const TimeOfDay& time);
    // How long a delay of the game lasts for the viewer at this speed (at
    // least a millisecond), and, once it has, that the recording has got as
    // far and the viewer has watched it.
    int viewerDelayMs(int delay_ms) const;
    void delayWatched(int delay_ms, double now_ms);

    // A key of the viewer's. The time watched so far counts at the speed
    // it was watched at.
    void control(PlaybackControl control, double now_ms);

    // The viewer's milliseconds until they have caught up with the
    // recording: 0 when they have, -1 while paused (until a key).
    int msToWait(double now_ms);

    bool paused() const { return paused_; }
    bool stopped() const { return stopped_; }
    double speed() const { return speed_; }
    double recordedMs() const { return recorded_ms_; }
    double watchedMs() const { return watched_ms_; }

private:
    void look(double now_ms);

    double speed_ = 1.0;
    bool paused_ = false;
    bool stopped_ = false;
    double recorded_ms_ = 0;
    double marks_ms_ = 0;
    double watched_ms_ = 0;
    double lastLook_ms_;
    int lastHundredths_ = -1;
};
