// The window host: the machine's screen in an SDL window, the keyboard from
// SDL's key events, the speaker through SDL audio, the real clock.
#pragma once

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/middle/screen_pacing.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_colour_aid.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_keymap.h"
#include "hosts/sdl/sdl_video.h"
#include "machine/host.h"

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;           // window size in multiples of 640x480; 0: 2 when the desktop has room, else 1
    bool colourAid = false;  // the colour marks on from the start (else as the settings file says)
};

// Where the keyboard goes while a recording plays: to the playback's own
// controls, never to the game.
class PlaybackKeys {
public:
    virtual ~PlaybackKeys() = default;
    virtual void playbackKey(SDL_Keycode key) = 0;
};

class SdlHost : public Host {
public:
    // Opens the window (and the audio device, if there is one); throws
    // std::runtime_error when no window can be had.
    explicit SdlHost(const WindowOptions& options);
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;
    ~SdlHost() override;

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
    // The player closed the window (the game did not end of itself).
    bool closedByPlayer = false;

    // While set, key presses go there instead of the keyboard buffer (the
    // window's own keys, Alt+Enter and Print Screen, still work).
    void routeKeysTo(PlaybackKeys* keys) { playbackKeys = keys; }

    SDL_Window* sdlWindow() const { return sdlVideo.window(); }
    // The window's picture (public for the benchmark).
    SdlVideo& video() { return sdlVideo; }

private:
    using Clock = std::chrono::steady_clock;

    bool pumpEvents();  // true when there were any
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void keyArrived();
    void toggleFullscreen();
    void checkWindowSize(Clock::time_point now);
    void saveScreenshot();
    void toggleColourAid();

    // The gamepads (sdl_host_gamepads.cpp): a controller's event, the keys
    // that come of time alone, and how long a wait may last before those.
    void gamepadEvent(const SDL_Event& event);
    void stepGamepads();
    int msUntilPadsDue() const;
    static PadScreen padScreen();
    void pushPadKeys(const std::vector<PadKey>& keys);

    // The steady clock in the milliseconds the pacing of frames counts in.
    static double msOf(Clock::time_point time) {
        return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
    }
    int idleSleepMs(Clock::time_point now);
    void openSpeaker();
    bool presentIfDue(Clock::time_point now);  // true when a frame went to the window
    int msUntilScreenChange(Clock::time_point now) const;
    void readRefreshRate();

    SdlVideo sdlVideo;
    ScreenPacing pacing;  // at most one frame per display refresh

    int xConnection = -1;       // the X server's socket, when the window is on X
    bool sizeCheckDue = false;  // after a switch to full screen or back
    Clock::time_point toggledAt{};
    bool pumpDue = true;
    Clock::time_point nextPump{};

    std::time_t localSecond = -1;  // the second localTime was worked out for
    std::tm localTime{};

    bool dropText = false;  // the text input of the last key press is not for the game
    PlaybackKeys* playbackKeys = nullptr;
    SdlSpeaker speakerDevice;
    SdlColourAid colourAid;
    SdlGamepads gamepads;
};
