// A recording played in the window at its own pace (hosts/middle/
// paced_playback): the window shows what the game draws and sounds its
// tones. The keyboard never reaches the game; its keys steer the playback
// (hosts/middle/playback_keys.h: Space pauses and resumes, + and - change
// the speed, Esc stops), and the window's title says that it is a playback,
// at what speed, and whether it is paused.
#pragma once

#include "hosts/middle/paced_playback.h"
#include "hosts/sdl/sdl_host.h"

class SdlPlaybackViewer : public PlaybackViewer {
public:
    explicit SdlPlaybackViewer(SdlHost& window);
    ~SdlPlaybackViewer() override;
    SdlPlaybackViewer(const SdlPlaybackViewer&) = delete;
    SdlPlaybackViewer& operator=(const SdlPlaybackViewer&) = delete;

    double nowMs() override;
    // Presents what changed and waits for the window's events to its next
    // 50 ms step at most (whatever wait_ms asks); the keys that came
    // meanwhile then steer the playback's pace.
    void showAndWait(int) override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override { window_.speaker(frequency_hz); }
    void paceChanged(const PlaybackPace& pace) override;

private:
    void steerByKeys();

    SdlHost& window_;
};
