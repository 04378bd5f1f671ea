// The window host: the machine's screen in an SDL window, the keyboard from
// SDL's key events, the speaker through SDL audio, the real clock.
#pragma once

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/host.h"
#include "platform/screen_image.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keymap.h"

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // window size in multiples of 640x480; 0: 2 when the desktop has room, else 1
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

private:
    using Clock = std::chrono::steady_clock;

    bool pumpEvents();  // true when there were any
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void keyArrived();
    void toggleFullscreen();
    void saveScreenshot();

    int idleSleepMs();
    bool cursorShown(Clock::time_point now) const;
    void presentIfDue();
    int msUntilScreenChange(Clock::time_point now) const;
    void present(bool show_cursor);
    void dropTextures();
    void readRefreshRate();

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool softwareRenderer = false;  // SDL's own, into the window's pixels
    Uint32 frameFormat = SDL_PIXELFORMAT_RGB888;
    SDL_Texture* frame = nullptr;   // the screen as it is, 640x480 or 640x400
    SDL_Texture* scaled = nullptr;  // the screen scaled by whole factors
    int frameWidth = 0, frameHeight = 0;
    int scaledWidth = 0, scaledHeight = 0;
    ScreenImage image;

    unsigned long presentedRevision = 0;
    bool presentedCursor = false;
    bool redrawNeeded = true;
    unsigned long revisionAtLastSleep = 0;
    Clock::time_point lastPresent{};
    Clock::duration refreshInterval = std::chrono::microseconds(16667);
    Clock::time_point blinkEpoch{};

    bool dropText = false;  // the text input of the last key press is not for the game
    SdlSpeaker speakerDevice;
};
