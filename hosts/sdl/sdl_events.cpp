#include "hosts/sdl/sdl_events.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

#include <utility>

#include "hosts/sdl/sdl_trace.h"
#include "machine/keyboard.h"

SdlEventAsks SdlEvents::takeAsks() {
    SdlEventAsks taken;
    std::swap(taken, asks);
    return taken;
}

bool SdlEvents::pump() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        any = true;
        handle(event);
    }
    return any;
}

void SdlEvents::waitForEvent(int timeout_ms) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) handle(event);
}

void SdlEvents::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: asks.windowClosed = true; break;
        case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: asks.texturesLost = true; break;
        case SDL_KEYDOWN: handleKeyDown(event.key); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            if (pads_.event(event, keysToGame())) asks.keyArrived = true;
            break;
        case SDL_TEXTINPUT: handleText(event.text); break;
        default: break;
    }
}

void SdlEvents::handleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: asks.redrawAll = true; break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: asks.displayChanged = true; break;
        default: break;
    }
}

void SdlEvents::handleKeyDown(const SDL_KeyboardEvent& key) {
    trace("key", static_cast<long>(key.keysym.sym));
    const KeyAction action = mapKeyDown(key.keysym.sym, key.keysym.mod);
    dropText = action.dropText;
    switch (action.kind) {
        case KeyAction::nothing:
        case KeyAction::character:
        case KeyAction::extended:
            if (playback) {
                if (key.repeat == 0) asks.playbackKeys.push_back(key.keysym.sym);
                return;
            }
            if (action.kind == KeyAction::character) pushKey(action.code);
            if (action.kind == KeyAction::extended) pushExtendedKey(action.code);
            if (action.kind != KeyAction::nothing) asks.keyArrived = true;
            break;
        case KeyAction::toggleFullscreen:
        case KeyAction::saveScreenshot:
        case KeyAction::toggleColourAid:
            if (key.repeat == 0) asks.windowKeys.push_back(action.kind);
            break;
    }
}

void SdlEvents::handleText(const SDL_TextInputEvent& text) {
    if (dropText || playback) return;
    for (uint8_t character : textToCodePage437(text.text)) pushKey(character);
    asks.keyArrived = true;
}

void SdlEvents::idleWait(int timeout_ms) {
    if (xConnection >= 0) {
        pollX(timeout_ms);
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
        handle(event);
        pump();
    }
}

// Under X the idle wait is one poll() of the server's socket and of the
// pads' descriptors: a key press or a pad's event makes it readable at
// once, and SDL's events are pumped only then, after a frame, at each step
// while pads are open (their events come with SDL's), and every tenth of a
// second for what SDL does on its own (signals, the screen saver, input
// methods).
void SdlEvents::pollX(int timeout_ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto now = Clock::now();
    if (pumpDue || now >= nextPump) {
        pumpDue = false;
        nextPump = now + std::chrono::milliseconds(100);
        if (pump()) return;
    }
    const std::vector<int>& pad_fds = pads_.wake().descriptors();
    pollfd waits[8];  // the X server and up to seven pads (any more are read at the steps)
    nfds_t count = 0;
    waits[count++] = {xConnection, POLLIN, 0};
    for (size_t i = 0; i < pad_fds.size() && count < 8; ++i) waits[count++] = {pad_fds[i], POLLIN, 0};
    if (poll(waits, count, timeout_ms) == 0) return;
    nextPump = Clock::now() + std::chrono::milliseconds(100);
    bool pad_woke = false;
    for (nfds_t i = 1; i < count; ++i) pad_woke = pad_woke || waits[i].revents != 0;
    if (pad_woke) {
        // The pad's events are SDL's to read; the test pad's lines are the
        // pads' step's (it hands them to SDL).
        pads_.wake().drain();
        if (pads_.step(keysToGame())) asks.keyArrived = true;
    }
    pump();
#else
    (void)timeout_ms;
#endif
}
