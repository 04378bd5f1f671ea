#include "hosts/sdl/sdl_host.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "hosts/native/host_system.h"
#include "hosts/native/png_file.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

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

SdlHost::SdlHost(const WindowOptions& options) {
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
    try {
        sdlVideo.open(options.scale > 0 ? options.scale : startingScale(), options.fullscreen);
    } catch (...) {
        SDL_Quit();
        throw;
    }
    xConnection = x11ConnectionOf(sdlWindow());
    readRefreshRate();
    SDL_StartTextInput();
    colourAid.start(options.colourAid);
    gamepads.start();
    // The sound device is opened once the first frame is on the screen
    // (startSound): on a sound server that can take tens of milliseconds.
    pacing.restartBlink(msOf(Clock::now()));
}

SdlHost::~SdlHost() {
    gamepads.stop();
    speakerDevice.close();
    sdlVideo.close();
    SDL_Quit();
}

void SdlHost::readRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(sdlWindow()));
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24 && mode.refresh_rate <= 500) {
        hz = mode.refresh_rate;
    }
    pacing.setFrameInterval((1000000 / hz) / 1000.0);  // in whole microseconds
}

// ---- events and keys ----

bool SdlHost::pumpEvents() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        any = true;
        handleEvent(event);
    }
    return any;
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window ends the game at once, from any screen.
            closedByPlayer = true;
            throw ProgramExit{0, {}};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: pacing.redrawAll(); break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: readRefreshRate(); break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            sdlVideo.dropTextures();
            pacing.redrawAll();
            break;
        case SDL_KEYDOWN: handleKeyDown(event.key); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: gamepadEvent(event); break;
        case SDL_TEXTINPUT:
            if (!dropText && playbackKeys == nullptr) {
                for (uint8_t character : textToCodePage437(event.text.text)) pushKey(character);
                keyArrived();
            }
            break;
        default: break;
    }
}

void SdlHost::handleKeyDown(const SDL_KeyboardEvent& key) {
    trace("key", static_cast<long>(key.keysym.sym));
    const KeyAction action = mapKeyDown(key.keysym.sym, key.keysym.mod);
    dropText = action.dropText;
    if (playbackKeys != nullptr && action.kind != KeyAction::toggleFullscreen &&
        action.kind != KeyAction::saveScreenshot && action.kind != KeyAction::toggleColourAid) {
        if (key.repeat == 0) playbackKeys->playbackKey(key.keysym.sym);
        return;
    }
    switch (action.kind) {
        case KeyAction::nothing: break;
        case KeyAction::character:
            pushKey(action.code);
            keyArrived();
            break;
        case KeyAction::extended:
            pushExtendedKey(action.code);
            keyArrived();
            break;
        case KeyAction::toggleFullscreen:
            if (key.repeat == 0) toggleFullscreen();
            break;
        case KeyAction::saveScreenshot:
            if (key.repeat == 0) saveScreenshot();
            break;
        case KeyAction::toggleColourAid:
            if (key.repeat == 0) toggleColourAid();
            break;
    }
}

// The cursor shows at once after a key, as it does while one types.
void SdlHost::keyArrived() { pacing.restartBlink(msOf(Clock::now())); }

void SdlHost::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(sdlWindow(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    readRefreshRate();
    pacing.redrawAll();
    toggledAt = Clock::now();
    sizeCheckDue = true;
}

// Full screen is the window manager's to give. Where there is none, SDL
// takes the window for the size of the screen while it stays as it was, and
// after the way back for the screen's size still: a picture drawn to SDL's
// size would be cut off. So after a switch the window's size is asked of
// the X server, and a window that has not become what SDL takes it for
// within a quarter second is taken at its real size, out of full screen.
void SdlHost::checkWindowSize(Clock::time_point now) {
    constexpr auto settleTime = std::chrono::milliseconds(250);
    if (now - toggledAt < settleTime) return;
    sizeCheckDue = false;
    int real_w = 0, real_h = 0, sdl_w = 0, sdl_h = 0;
    if (!x11WindowSize(sdlWindow(), real_w, real_h)) return;
    SDL_GetWindowSize(sdlWindow(), &sdl_w, &sdl_h);
    if (real_w == sdl_w && real_h == sdl_h) return;
    if ((SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(sdlWindow(), 0);
    SDL_SetWindowSize(sdlWindow(), real_w, real_h);
    pacing.redrawAll();
    trace("window-size-taken", real_w);
}

void SdlHost::toggleColourAid() {
    colourAid.toggle();
    pacing.redrawAll();
}

// Print Screen: the screen as it is, into the current folder.
void SdlHost::saveScreenshot() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = localTimeOf(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("varnastelle-") + stamp + ".png";
    std::error_code exists_error;
    for (int n = 2; std::filesystem::exists(name, exists_error) && n < 100; ++n) {
        name = std::string("varnastelle-") + stamp + "-" + std::to_string(n) + ".png";
    }
    ScreenImage shot;
    renderScreen(shot, pacing.cursorOnShow());
    std::string error;
    if (writePng(name, shot, &error)) {
        std::printf("varnastelle: screen saved as %s\n", name.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "varnastelle: cannot save %s: %s\n", name.c_str(), error.c_str());
    }
}

// ---- the machine's calls ----

void SdlHost::keyTestFoundNothing() {
    // The clock is read once for all of this: the game tests the keyboard
    // a hundred times a second.
    speakerDevice.flush();
    const auto now = Clock::now();
    if (sizeCheckDue) checkWindowSize(now);
    stepGamepads();
    if (presentIfDue(now)) pumpDue = true;  // drawing may have read events into Xlib's queue
    if (!speakerDevice.opened() && sdlVideo.framesShown() > 0) openSpeaker();
    if (xConnection < 0) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, idleSleepMs(now)) != 0) {
            handleEvent(event);
            pumpEvents();
        }
        return;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    // Under X the idle wait is one poll() of the server's socket: a key
    // press makes it readable at once, and SDL's events are pumped only
    // then, after a frame, and every tenth of a second for what SDL does
    // on its own (signals, the screen saver, input methods).
    if (pumpDue || now >= nextPump) {
        pumpDue = false;
        nextPump = now + std::chrono::milliseconds(100);
        if (pumpEvents()) return;
    }
    pollfd connection{xConnection, POLLIN, 0};
    if (poll(&connection, 1, idleSleepMs(now)) != 0) {
        nextPump = Clock::now() + std::chrono::milliseconds(100);
        pumpEvents();
    }
#endif
}

// How long a key test that found nothing sleeps (a key wakes it at once):
// to the next twentieth of a second of the clock, or sooner when a changed
// picture is due at the next display refresh. Steps of 50 ms are finer than
// the DOS clock the game was made for (it moved in BIOS ticks of 55 ms), and
// the half-second tick still falls on its hundredth: 50 hundredths are a
// whole number of steps, so once a tick has run on a step every later one
// does too. A picture that keeps changing (the pause's flicker) is shown at
// each step, 20 frames a second. Waking only every 50 ms keeps a game in
// play near to no cost (0.55% of a core with 20 ms steps, 0.1-0.2% so).
// A gamepad's held direction or quit chord that comes due sooner wakes it
// then (the pads' own events are read at each step).
int SdlHost::idleSleepMs(Clock::time_point now) {
    const auto now_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    constexpr int step_ms = 50;
    const int to_next_step = step_ms - static_cast<int>(now_ms % step_ms);
    return std::clamp(std::min({to_next_step, msUntilScreenChange(now), msUntilPadsDue()}), 1, step_ms);
}

// Milliseconds until the picture in the window has to change: a frame that
// waits for the next display refresh, or the cursor's next blink.
int SdlHost::msUntilScreenChange(Clock::time_point now) const {
    return pacing.msUntilChange(currentScreenState(), msOf(now), 100);
}

// A changed screen is shown at the next display refresh, not more often.
bool SdlHost::presentIfDue(Clock::time_point now) {
    const ScreenState screen = currentScreenState();
    if (!pacing.frameDue(screen, msOf(now))) return false;
    const ScreenPacing::Frame due = pacing.startFrame(screen, msOf(now));
    return sdlVideo.present(due.cursor, due.whole, colourAid.on());
}

// The sound device opens once the first frame is shown, so that the menu
// comes up without waiting for it.
void SdlHost::openSpeaker() {
    if (!speakerDevice.open()) std::fprintf(stderr, "varnastelle: no sound (%s)\n", SDL_GetError());
    trace("audio");
}

void SdlHost::waitForKey() {
    speakerDevice.flush();
    for (;;) {
        stepGamepads();
        pumpEvents();
        if (keysWaiting() > 0) return;
        if (sizeCheckDue) checkWindowSize(Clock::now());
        presentIfDue(Clock::now());
        if (!speakerDevice.opened() && sdlVideo.framesShown() > 0) openSpeaker();
        const int timeout = std::clamp(std::min(msUntilScreenChange(Clock::now()), msUntilPadsDue()), 1, 100);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) != 0) handleEvent(event);
    }
}

TimeOfDay SdlHost::timeOfDay() {
    speakerDevice.flush();
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The game reads the clock a hundred times a second; the local time is
    // worked out once a second.
    if (seconds != localSecond) {
        localSecond = seconds;
        localTime = localTimeOf(seconds);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    TimeOfDay t;
    t.hours = localTime.tm_hour;
    t.minutes = localTime.tm_min;
    t.seconds = std::min(localTime.tm_sec, 59);  // a leap second stays in its minute
    t.hundredths = static_cast<int>(ms / 10);
    return t;
}

void SdlHost::delay(int delay_ms) {
    speakerDevice.gameWaited(delay_ms);
    const auto end = Clock::now() + std::chrono::milliseconds(delay_ms);
    pumpEvents();
    for (;;) {
        const auto now = Clock::now();
        if (now >= end) break;
        std::this_thread::sleep_until(std::min(end, now + std::chrono::milliseconds(10)));
        pumpEvents();
    }
}

void SdlHost::speaker(int frequency_hz) {
    if (!speakerDevice.opened()) openSpeaker();
    speakerDevice.sound(frequency_hz);
}

// What the game left on the text screen, as the DOS prompt showed it once the
// program had ended: each row to the last one with anything on it, without
// its trailing blanks.
std::string consoleText() {
    std::vector<std::string> rows;
    for (int row = 1; row <= consoleRows; ++row) {
        std::string text;
        for (int column = 1; column <= consoleColumns; ++column)
            text += static_cast<char>(consoleCell(column, row).character);
        const size_t end = text.find_last_not_of(std::string(" \0", 2));
        rows.push_back(end == std::string::npos ? std::string() : cp437ToUtf8(text.substr(0, end + 1)));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string out;
    for (const std::string& row : rows) out += row + "\n";
    return out;
}

void SdlHost::farewell() {
    speakerDevice.flush();
    if (!inGraphicsMode()) {
        std::fputs(consoleText().c_str(), stdout);
        std::fflush(stdout);
    }
    // The last screen stays a moment, so that the player sees the farewell;
    // a key or closing the window ends it at once.
    constexpr auto lingerTime = std::chrono::milliseconds(1500);
    const auto end = Clock::now() + lingerTime;
    sdlVideo.present(false, true, colourAid.on());
    for (;;) {
        const auto now = Clock::now();
        if (now >= end) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left)) == 0) continue;
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.repeat == 0) ||
            event.type == SDL_CONTROLLERBUTTONDOWN) {
            return;
        }
        if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
            event.type == SDL_RENDER_DEVICE_RESET) {
            if (event.type != SDL_WINDOWEVENT) sdlVideo.dropTextures();
            sdlVideo.present(false, true, colourAid.on());
        }
    }
}

void SdlHost::showError(const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Varnastelle", message.c_str(), sdlWindow());
}
