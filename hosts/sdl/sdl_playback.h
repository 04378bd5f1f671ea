// A recording played in the window at its own pace (hosts/middle/
// paced_playback): the window shows what the game draws and sounds its
// tones. The keyboard never reaches the game; Space pauses and resumes,
// + and - change the speed (1/4 to 16 times), Esc stops.
#pragma once

#include "hosts/middle/paced_playback.h"
#include "hosts/sdl/sdl_host.h"

class SdlPlaybackHost : public PacedPlayback, private PlaybackKeys {
public:
    SdlPlaybackHost(SdlHost& window, RecordingPlayer& player);
    ~SdlPlaybackHost() override;

    void speaker(int frequency_hz) override { window_.speaker(frequency_hz); }

private:
    void playbackKey(SDL_Keycode key) override;
    double viewerNowMs() override;
    // Presents what changed and waits for the window's events to its next
    // 50 ms step at most (whatever wait_ms asks); the keys go to
    // playbackKey.
    void showAndWait(int) override { window_.keyTestFoundNothing(); }
    void viewerDelay(int delay_ms) override { window_.delay(delay_ms); }

    SdlHost& window_;
};
