// The viewer of a recording that plays at its own pace
// (hosts/middle/paced_playback.h).
#pragma once

#include "hosts/middle/playback_keys.h"
#include "hosts/middle/playback_pace.h"

// Whoever watches a playback (the window, the page): it shows the game, lets
// its delays pass, sounds its tones and takes the viewer's keys. It never
// calls the playback: its keys steer the pace the playback lends it, at
// once, and the playback reads the pace at its next look.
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

    // The pace the viewer's keys steer while a playback shows (null: none).
    void steer(PlaybackPace* pace) { steered_ = pace; }

protected:
    // A key of the viewer's, by the character it types: the playback keys'
    // table says what it does, if anything.
    void viewerKey(int character);
    void viewerControl(PlaybackControl control);

private:
    PlaybackPace* steered_ = nullptr;
};
