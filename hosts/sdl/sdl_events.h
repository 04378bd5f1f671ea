// The window's events: SDL's event pump, the idle wait (under X one poll()
// of the server's socket and of the pads' own descriptors), key presses and
// typed text through sdl_keymap into the keyboard buffer, the pads' events
// to SdlPads, and where the keys go while a recording plays. What the
// events ask of the window and its picture is gathered as SdlEventAsks.
#pragma once

#include <SDL.h>

#include <chrono>
#include <vector>

#include "hosts/sdl/sdl_keymap.h"
#include "hosts/sdl/sdl_pads.h"

// What the window's events ask of the rest of the window host: gathered as
// the events are handled, and taken by the host after each pump or wait,
// so that the events never call back into the host.
struct SdlEventAsks {
    bool windowClosed = false;    // the game ends at once, from any screen
    bool redrawAll = false;       // shown, exposed, resized: the whole picture anew
    bool displayChanged = false;  // another display: its refresh rate may differ
    bool texturesLost = false;    // the renderer lost what it held (a device reset)
    bool keyArrived = false;      // a key went into the keyboard buffer (keyboard or pad)
    // The window's own keys (Alt+Enter, Print Screen, F12), in order.
    std::vector<KeyAction::Kind> windowKeys;
    // While a recording plays: the viewer's key presses, which never reach
    // the game.
    std::vector<SDL_Keycode> playbackKeys;
};

class SdlEvents {
public:
    // x_connection: the X server's socket, -1 when the window is not on X.
    SdlEvents(int x_connection, SdlPads& pads) : xConnection(x_connection), pads_(pads) {}

    // Handles every event waiting; true when there were any.
    bool pump();
    // The idle key test's wait: until an event (a key, a pad, the window's)
    // or timeout_ms, then what came is handled.
    void idleWait(int timeout_ms);
    // One wait of SDL's for an event, at most timeout_ms, and that event.
    void waitForEvent(int timeout_ms);
    // SDL's events are to be pumped before the next idle wait: drawing may
    // have read them into Xlib's queue, where no poll() sees them.
    void pumpSoon() { pumpDue = true; }

    // What the events handled since the last take asked for.
    SdlEventAsks takeAsks();

    // While a recording plays, key presses go to the asks' playbackKeys
    // instead of the keyboard buffer (the window's own keys, Alt+Enter,
    // Print Screen and F12, still work).
    void keysToPlayback(bool to_playback) { playback = to_playback; }
    bool keysToGame() const { return !playback; }

private:
    using Clock = std::chrono::steady_clock;

    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& window);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const SDL_TextInputEvent& text);
    void pollX(int timeout_ms);

    int xConnection;
    SdlPads& pads_;
    SdlEventAsks asks;
    bool dropText = false;  // the text input of the last key press is not for the game
    bool playback = false;
    bool pumpDue = true;
    Clock::time_point nextPump{};
};
