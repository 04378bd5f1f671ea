// The window's events: SDL's event pump, the idle wait (under X one poll()
// of the server's socket and of the pads' own descriptors), key presses and
// typed text through sdl_keymap into the keyboard buffer, the pads' events
// to SdlPads, and where the keys go while a recording plays. What the
// events ask of the window and its picture goes to an SdlEventSink.
#pragma once

#include <SDL.h>

#include <chrono>
#include <vector>

#include "hosts/sdl/sdl_keymap.h"
#include "hosts/sdl/sdl_pads.h"

// Where the keyboard goes while a recording plays: to the playback's own
// controls, never to the game.
class PlaybackKeys {
public:
    virtual ~PlaybackKeys() = default;
    virtual void playbackKey(SDL_Keycode key) = 0;
};

// What the window's events ask of the rest of the window host.
class SdlEventSink {
public:
    virtual ~SdlEventSink() = default;
    // The player closed the window: the game ends at once, from any screen.
    virtual void windowClosed() = 0;
    // Shown, exposed, resized: the whole picture is to be drawn anew.
    virtual void redrawAll() = 0;
    // The window moved to another display: its refresh rate may differ.
    virtual void displayChanged() = 0;
    // The renderer lost what it held (a device reset).
    virtual void texturesLost() = 0;
    // A key went into the keyboard buffer (from the keyboard or a pad).
    virtual void keyArrived() = 0;
    // One of the window's own keys: Alt+Enter, Print Screen, F12.
    virtual void windowKey(KeyAction::Kind kind) = 0;
};

class SdlEvents {
public:
    // x_connection: the X server's socket, -1 when the window is not on X.
    SdlEvents(int x_connection, SdlPads& pads, SdlEventSink& sink)
        : xConnection(x_connection), pads_(pads), sink_(sink) {}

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

    // While set, key presses go there instead of the keyboard buffer (the
    // window's own keys, Alt+Enter, Print Screen and F12, still work).
    void routeKeysTo(PlaybackKeys* keys) { playbackKeys = keys; }
    bool keysToGame() const { return playbackKeys == nullptr; }

private:
    using Clock = std::chrono::steady_clock;

    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& window);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const SDL_TextInputEvent& text);
    void pollX(int timeout_ms);

    int xConnection;
    SdlPads& pads_;
    SdlEventSink& sink_;
    bool dropText = false;  // the text input of the last key press is not for the game
    PlaybackKeys* playbackKeys = nullptr;
    bool pumpDue = true;
    Clock::time_point nextPump{};
};
