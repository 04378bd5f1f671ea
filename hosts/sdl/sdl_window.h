// The window itself: SDL's video started and the window opened on a display
// someone can see, full screen and back (with the X server asked for the
// size it really gave), the display's refresh rate, and the error box.
// What is drawn in it is the presenting code's.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;           // window size in multiples of 640x480; 0: 2 when the desktop has room, else 1
    bool colourAid = false;  // the colour marks on from the start (else as the settings file says)
};

class SdlWindow {
public:
    using Clock = std::chrono::steady_clock;

    // Starts SDL's video and opens the window; throws std::runtime_error
    // (with SDL stopped again) when no window can be had.
    explicit SdlWindow(const WindowOptions& options);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    // Closes the window and stops SDL: the last thing of the window host.
    ~SdlWindow();

    SDL_Window* sdl() const { return window; }
    // The X server's socket, when the window is on X; else -1.
    int xConnection() const { return xSocket; }

    // The display's refresh interval, in whole microseconds as milliseconds
    // (60 Hz when the display tells nothing believable).
    double frameIntervalMs() const;

    // Alt+Enter: full screen, or back to the window it was.
    void toggleFullscreen();
    // After a switch: true when the window was taken at its real size,
    // which is then to be drawn anew (see the definition).
    bool checkSizeIfDue(Clock::time_point now);

    // A run-time error's message, in a box over the window.
    void showError(const std::string& message) const;

private:
    SDL_Window* window = nullptr;
    int xSocket = -1;
    bool sizeCheckDue = false;  // after a switch to full screen or back
    Clock::time_point toggledAt{};
};
