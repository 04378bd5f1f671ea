// The window's gamepads on the machine's side: the keys of SdlGamepads into
// the keyboard buffer, as the keyboard's own, and when to look at the pads.
#pragma once

#include <SDL.h>

#include <vector>

#include "hosts/sdl/sdl_gamepad.h"

class SdlPads {
public:
    SdlPads() = default;
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;
    // Every pad closed, before SDL is (the window goes last).
    ~SdlPads() { gamepads.stop(); }

    void start() { gamepads.start(); }

    // A controller's event (SDL_CONTROLLER...). to_game: the keys go into
    // the keyboard buffer (else, while a recording plays, nowhere). True
    // when a key went in.
    bool event(const SDL_Event& event, bool to_game);
    // The keys that come of time alone, and the test pad's next lines.
    bool step(bool to_game);
    // Whole milliseconds a wait may last before the pads need a look (a
    // held direction settling or repeating, the quit chord, the test pad's
    // wait); 1000 when nothing is due.
    int msUntilDue() const;
    // Pads are open (or the test pad runs): SDL's events are then pumped
    // at every step of the idle wait.
    bool active() const { return gamepads.active(); }
    PadWake& wake() { return gamepads.wake(); }

private:
    bool push(bool to_game);

    SdlGamepads gamepads;
    std::vector<PadKey> keys;  // kept, so that a step allocates nothing
};
