#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "hosts/middle/session_stop.h"
#include "hosts/sdl/sdl_idle_wait.h"
#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/sdl_screenshot.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

SdlHost::SdlHost(const WindowOptions& options) : screenWindow(options), window(screenWindow.sdl()) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr && *SDL_GetHint(SDL_HINT_RENDER_DRIVER) != '\0') {
        renderer = createRenderer(window);
        if (renderer == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    trace("renderer");
    readRefreshRate();
    SDL_StartTextInput();
    colourAid.start(options.colourAid);
    pads.start();
    // The sound device is opened once the first frame is on the screen
    // (startSound): on a sound server that can take tens of milliseconds.
    pacing.restartBlink(msOf(Clock::now()));
}

SdlHost::~SdlHost() {
    pads.stop();
    speakerDevice.close();
    dropTextures();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
}

std::string SdlHost::rendererName() const {
    if (renderer == nullptr) return "window surface";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "?";
    return info.name;
}

void SdlHost::readRefreshRate() { pacing.setFrameInterval(screenWindow.frameIntervalMs()); }

// ---- what the events ask ----

void SdlHost::windowClosed() {
    // Closing the window ends the game at once, from any screen.
    throw SessionStop{SessionStop::Why::player, {}};
}

void SdlHost::texturesLost() {
    dropTextures();
    pacing.redrawAll();
}

// The cursor shows at once after a key, as it does while one types.
void SdlHost::keyArrived() { pacing.restartBlink(msOf(Clock::now())); }

void SdlHost::windowKey(KeyAction::Kind kind) {
    switch (kind) {
        case KeyAction::toggleFullscreen:
            screenWindow.toggleFullscreen();
            readRefreshRate();
            pacing.redrawAll();
            break;
        case KeyAction::saveScreenshot: saveScreenshot(pacing.cursorOnShow()); break;
        case KeyAction::toggleColourAid:
            colourAid.toggle();
            pacing.redrawAll();
            break;
        default: break;
    }
}

// ---- the machine's calls ----

void SdlHost::keepUp(Clock::time_point now) {
    if (screenWindow.checkSizeIfDue(now)) pacing.redrawAll();
    if (presentIfDue(now)) events.pumpSoon();  // drawing may have read events into Xlib's queue
    if (!speakerDevice.opened() && framesShown > 0) openSpeaker();
}

// The clock is read once for all of this: the game tests the keyboard a
// hundred times a second. The wait lasts to the next 50 ms step at most
// (sdl_idle_wait.h); a key or a pad's event ends it at once.
void SdlHost::keyTestFoundNothing() {
    speakerDevice.flush();
    const auto now = Clock::now();
    if (pads.step(events.keysToGame())) keyArrived();
    // The pads' events come with SDL's, which are then pumped at each step.
    if (pads.active()) events.pumpSoon();
    keepUp(now);
    const auto wall_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    events.idleWait(idleSleepMs(wall_ms, msUntilScreenChange(now), pads.msUntilDue()));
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
        if (pads.step(events.keysToGame())) keyArrived();
        events.pump();
        if (keysWaiting() > 0) return;
        keepUp(Clock::now());
        events.waitForEvent(std::clamp(std::min(msUntilScreenChange(Clock::now()), pads.msUntilDue()), 1, 100));
    }
}

TimeOfDay SdlHost::timeOfDay() {
    speakerDevice.flush();
    return clock.now();
}

void SdlHost::delay(int delay_ms) {
    speakerDevice.gameWaited(delay_ms);
    const auto end = Clock::now() + std::chrono::milliseconds(delay_ms);
    events.pump();
    for (;;) {
        const auto now = Clock::now();
        if (now >= end) break;
        std::this_thread::sleep_until(std::min(end, now + std::chrono::milliseconds(10)));
        events.pump();
    }
}

void SdlHost::speaker(int frequency_hz) {
    if (!speakerDevice.opened()) openSpeaker();
    speakerDevice.sound(frequency_hz);
}

// ---- the end ----

namespace {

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

}  // namespace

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
    present(false, true);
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
            if (event.type != SDL_WINDOWEVENT) dropTextures();
            present(false, true);
        }
    }
}

void SdlHost::showError(const std::string& message) { screenWindow.showError(message); }
