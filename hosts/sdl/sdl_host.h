// The window host: the machine's screen in an SDL window, the keyboard and
// the gamepads from SDL's events, the speaker through SDL audio, the real
// clock. It implements the machine's calls by asking its parts: the window
// (sdl_window.h), its events (sdl_events.h), the pads (sdl_pads.h), the
// clock (sdl_clock.h), the speaker (sdl_audio.h), and the picture
// (sdl_video.h).
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "hosts/middle/screen_pacing.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_clock.h"
#include "hosts/sdl/sdl_colour_aid.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_pads.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/sdl_window.h"
#include "machine/host.h"

class SdlHost : public Host {
public:
    // Opens the window (and the audio device, if there is one); throws
    // std::runtime_error when no window can be had. Its parts close
    // themselves as it goes, the window last.
    explicit SdlHost(const WindowOptions& options);

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    // A run-time error's message, in a box over the window.
    void showError(const std::string& message);

    // The game's own end: the text screen's rows go to standard output, as
    // they stayed on a DOS screen, and the window shows the last screen for
    // a moment (a key or closing it ends that at once).
    void farewell();

    // The picture, for the benchmark.
    SdlVideo& video() { return sdlVideo; }
    // While a recording plays, key presses go to its viewer instead of the
    // keyboard buffer (the window's own keys, Alt+Enter, Print Screen and
    // F12, still work).
    void keysToPlayback(bool to_playback) {
        events.keysToPlayback(to_playback);
        playbackKeys.clear();
    }
    // The viewer's key presses since the last take, while keys go to a
    // playback.
    std::vector<SDL_Keycode> takePlaybackKeys();

    SDL_Window* sdlWindow() const { return screenWindow.sdl(); }

private:
    using Clock = std::chrono::steady_clock;

    // What the events just handled ask for, done.
    void actOnEvents();
    void keyArrived();
    void windowKey(KeyAction::Kind kind);

    // What every wait of the game's does first: the window's size after a
    // switch, a frame when due, the sound device once a frame is shown.
    void keepUp(Clock::time_point now);
    void openSpeaker();
    bool presentIfDue(Clock::time_point now);  // true when a frame went to the window
    int msUntilScreenChange(Clock::time_point now) const;
    void readRefreshRate();

    // The window first: it is closed, and SDL stopped, after all the rest.
    SdlWindow screenWindow;
    SdlVideo sdlVideo;
    ScreenPacing pacing;  // at most one frame per display refresh

    SdlPads pads;
    SdlEvents events{screenWindow.xConnection(), pads};
    std::vector<SDL_Keycode> playbackKeys;  // taken from the events, for the viewer
    LocalClock clock;
    SdlSpeaker speakerDevice;
    SdlColourAid colourAid;
};
