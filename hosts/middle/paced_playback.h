// A recording shown to a viewer at the pace it was played: the window's
// --play and a recording dropped on the page. The game gets the recorded
// answers; the viewer sees what it draws when it drew it and hears its
// tones. The viewer's keys never reach the game: they pause and resume the
// playback, change its speed (1/4 to 16 times) and stop it.
#pragma once

#include <vector>

#include "hosts/middle/playback_keys.h"
#include "hosts/middle/recording_host.h"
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

// Whoever watches a playback (the window, the page): it shows the game, lets
// its delays pass, sounds its tones and takes the viewer's keys. It never
// calls the playback: the keys wait in its queue until the playback takes
// them, after each wait and delay.
class PlaybackViewer {
public:
    virtual ~PlaybackViewer() = default;

    // The viewer's steady clock.
    virtual double nowMs() = 0;
    // Shows what changed and waits for the viewer, about wait_ms at most
    // (-1: until the viewer's next key or the screen's next change of its
    // own, such as the cursor's blink; 0: only looks for the viewer's
    // keys); a key of the viewer's may end it.
    virtual void showAndWait(int wait_ms) = 0;
    // A delay of the game, as long as the viewer is to see it, sounding its
    // tones.
    virtual void delay(int delay_ms) = 0;
    virtual void speaker(int frequency_hz) = 0;
    // The speed or the pause changed (and once at the start).
    virtual void paceChanged(const PlaybackPace&) {}

    // What the viewer's keys asked for since the last call, oldest first.
    std::vector<PlaybackControl> takeControls();

protected:
    // A key of the viewer's, by the character it types: the playback keys'
    // table says what it does, if anything.
    void viewerKey(int character);
    void viewerControl(PlaybackControl control) { controls_.push_back(control); }

private:
    std::vector<PlaybackControl> controls_;
};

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
    void takeViewerKeys();

    RecordingPlayer& player_;
    PlaybackViewer& viewer_;
    PlaybackPace pace_;
    double lastShown_ms_;
};
