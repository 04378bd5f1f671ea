#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "hosts/middle/screen_text.h"
#include "hosts/middle/session_stop.h"
#include "hosts/sdl/sdl_idle_wait.h"
#include "hosts/sdl/sdl_screenshot.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"

SdlHost::SdlHost(const WindowOptions& options) : screenWindow(options) {
    sdlVideo.open(screenWindow.sdl());
    readRefreshRate();
    SDL_StartTextInput();
    colourAid.start(options.colourAid);
    pads.start();
    // The sound device is opened once the first frame is on the screen
    // (startSound): on a sound server that can take tens of milliseconds.
    pacing.restartBlink(steadyMsOf(Clock::now()));
}

void SdlHost::readRefreshRate() { pacing.setFrameInterval(screenWindow.frameIntervalMs()); }

// ---- what the events ask ----

void SdlHost::actOnEvents() {
    SdlEventAsks asks = events.takeAsks();
    // Closing the window ends the game at once, from any screen.
    if (asks.windowClosed) throw SessionStop{SessionStop::Why::player, {}};
    if (asks.texturesLost) sdlVideo.dropTextures();
    if (asks.texturesLost || asks.redrawAll) pacing.redrawAll();
    if (asks.displayChanged) readRefreshRate();
    if (asks.keyArrived) keyArrived();
    for (const KeyAction::Kind kind : asks.windowKeys) windowKey(kind);
    playbackKeys.insert(playbackKeys.end(), asks.playbackKeys.begin(), asks.playbackKeys.end());
}

std::vector<SDL_Keycode> SdlHost::takePlaybackKeys() {
    std::vector<SDL_Keycode> taken;
    taken.swap(playbackKeys);
    return taken;
}

// The cursor shows at once after a key, as it does while one types.
void SdlHost::keyArrived() { pacing.restartBlink(steadyMsOf(Clock::now())); }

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
    if (!speakerDevice.opened() && sdlVideo.framesShown() > 0) openSpeaker();
}

// Milliseconds until the picture in the window has to change: a frame that
// waits for the next display refresh, or the cursor's next blink.
int SdlHost::msUntilScreenChange(Clock::time_point now) const {
    return pacing.msUntilChange(currentScreenState(), steadyMsOf(now), 100);
}

// A changed screen is shown at the next display refresh, not more often.
bool SdlHost::presentIfDue(Clock::time_point now) {
    const ScreenState screen = currentScreenState();
    if (!pacing.frameDue(screen, steadyMsOf(now))) return false;
    const ScreenPacing::Frame due = pacing.startFrame(screen, steadyMsOf(now));
    return sdlVideo.present(due.cursor, due.whole, colourAid.on());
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
    actOnEvents();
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
        actOnEvents();
        if (keysWaiting() > 0) return;
        keepUp(Clock::now());
        events.waitForEvent(std::clamp(std::min(msUntilScreenChange(Clock::now()), pads.msUntilDue()), 1, 100));
        actOnEvents();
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
    actOnEvents();
    for (;;) {
        const auto now = Clock::now();
        if (now >= end) break;
        std::this_thread::sleep_until(std::min(end, now + std::chrono::milliseconds(10)));
        events.pump();
        actOnEvents();
    }
}

void SdlHost::speaker(int frequency_hz) {
    if (!speakerDevice.opened()) openSpeaker();
    speakerDevice.sound(frequency_hz);
}

// ---- the end ----

void SdlHost::farewell() {
    speakerDevice.flush();
    if (!inGraphicsMode()) {
        std::fputs(textLeftOnScreen().c_str(), stdout);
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

void SdlHost::showError(const std::string& message) { screenWindow.showError(message); }
