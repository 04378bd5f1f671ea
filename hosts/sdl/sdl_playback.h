// A recording played in the window at its own pace: the game gets the
// recorded answers, and the window shows what it draws and sounds its
// tones. The keyboard never reaches the game; Space pauses and resumes,
// + and - change the speed (1/4 to 16 times), Esc stops.
#pragma once

#include <chrono>

#include "hosts/common/recording_host.h"
#include "hosts/sdl/sdl_host.h"

class SdlPlaybackHost : public Host, private PlaybackKeys {
public:
    SdlPlaybackHost(SdlHost& window, RecordingPlayer& player);
    ~SdlPlaybackHost() override;

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override { window_.speaker(frequency_hz); }

    // The viewer pressed Esc: the playback is over.
    bool stoppedByViewer() const { return stopped_; }

private:
    using Clock = std::chrono::steady_clock;

    void playbackKey(SDL_Keycode key) override;
    // Shows the window (and answers its events) until the viewer's clock
    // has caught up with the recording's.
    void catchUp();
    void advanceViewerClock();

    SdlHost& window_;
    RecordingPlayer& player_;
    double speed_ = 1.0;
    bool paused_ = false;
    bool stopped_ = false;

    // Both in the recording's milliseconds: how far the recording has got
    // (pace marks, clock readings, delays) and how far the viewer has
    // watched.
    double recorded_ms_ = 0;
    double marks_ms_ = 0;
    double watched_ms_ = 0;
    Clock::time_point lastLook_;
    int lastHundredths_ = -1;
};
