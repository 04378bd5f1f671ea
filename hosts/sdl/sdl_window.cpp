#include "hosts/sdl/sdl_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "hosts/middle/message_lines.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/graphics.h"

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The largest window of whole multiples of 640x480 that fits the desktop,
// no more than 2x.
int startingScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    constexpr int decorations = 32;  // a title bar
    return usable.w >= 2 * screenWidth && usable.h >= 2 * screenHeight + decorations ? 2 : 1;
}

// The X server connection's socket, or -1 under other video drivers.
int x11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        return ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return -1;
}

// The window's size as the X server has it; false under other video
// drivers, where SDL's own idea of it is all there is.
bool x11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VARNA_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes attributes{};
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
        return true;
    }
#else
    (void)window;
    (void)width;
    (void)height;
#endif
    return false;
}

// Video drivers that open no window anyone can see. SDL falls back to them
// when there is no display (over ssh, say), and the game would then wait
// for keys that can never come.
bool showsNothing(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) {
    // The window's own pixels as SDL's window surface, never one that SDL
    // makes through a renderer of its choice (OpenGL, where there is any).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(sdlError("cannot start SDL video"));
    trace("video");
    // Asked for by name (SDL_VIDEODRIVER=offscreen for a test, say), such a
    // driver is used as it stands.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((asked == nullptr || *asked == '\0') && showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        throw std::runtime_error("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
    }
    const int scale = options.scale > 0 ? options.scale : startingScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Varnastelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                              screenHeight * scale, flags);
    if (window == nullptr) {
        const std::string error = sdlError("cannot open the window");
        SDL_Quit();
        throw std::runtime_error(error);
    }
    trace("window");
    SDL_SetWindowMinimumSize(window, screenWidth / 4, screenHeight / 4);
    xSocket = x11ConnectionOf(window);
}

SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(window);
    SDL_Quit();
}

double SdlWindow::frameIntervalMs() const {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24 && mode.refresh_rate <= 500) {
        hz = mode.refresh_rate;
    }
    return (1000000 / hz) / 1000.0;  // in whole microseconds
}

void SdlWindow::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    toggledAt = Clock::now();
    sizeCheckDue = true;
}

// Full screen is the window manager's to give. Where there is none, SDL
// takes the window for the size of the screen while it stays as it was, and
// after the way back for the screen's size still: a picture drawn to SDL's
// size would be cut off. So after a switch the window's size is asked of
// the X server, and a window that has not become what SDL takes it for
// within a quarter second is taken at its real size, out of full screen.
bool SdlWindow::checkSizeIfDue(Clock::time_point now) {
    constexpr auto settleTime = std::chrono::milliseconds(250);
    if (!sizeCheckDue || now - toggledAt < settleTime) return false;
    sizeCheckDue = false;
    int real_w = 0, real_h = 0, sdl_w = 0, sdl_h = 0;
    if (!x11WindowSize(window, real_w, real_h)) return false;
    SDL_GetWindowSize(window, &sdl_w, &sdl_h);
    if (real_w == sdl_w && real_h == sdl_h) return false;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, real_w, real_h);
    trace("window-size-taken", real_w);
    return true;
}

// The game's message is one line. A box too narrow for it (Windows') breaks
// it where its toolkit may, inside a path too, at a backslash: broken at
// blanks here into lines no box wraps, a path stays on one line.
void SdlWindow::showError(const std::string& message) const {
    constexpr std::size_t boxColumns = 48;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Varnastelle", messageInLines(message, boxColumns).c_str(), window);
}
