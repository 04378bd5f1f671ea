// The window's gamepads, through SDL's game controller API: every
// controller SDL knows a mapping for, plugged in before the game starts or
// while it runs, read from SDL's events and handed to the shared mapping
// (hosts/middle/gamepad_map.h), whose keys the window pushes into the
// keyboard buffer as the keyboard's own.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "hosts/middle/gamepad_map.h"
#include "hosts/sdl/sdl_pad_wake.h"
#include "hosts/sdl/sdl_test_pad.h"

class SdlGamepads {
public:
    // Starts SDL's game controller subsystem (without it the game goes on
    // with the keyboard alone), and the test pad when VARNASTELLE_TEST_PAD
    // names its file (sdl_test_pad.h).
    void start();
    // Closes every controller; before SDL_Quit, which would close them
    // under us.
    void stop();

    // An SDL event of a controller: plugged in, pulled out, a button, an
    // axis. The keys the pads give go to keys.
    void event(const SDL_Event& event, double now_ms, PadScreen screen, std::vector<PadKey>& keys);
    // The keys that come of time alone (a held direction's repeat, the quit
    // chord), and the test pad's next lines.
    void step(double now_ms, PadScreen screen, std::vector<PadKey>& keys);
    // Milliseconds until step could give a key; -1 when it cannot.
    double msUntilDue(double now_ms) const;
    // Pads are open (or the test pad runs): SDL's events are then pumped at
    // every step of the game's idle loop, not only when the X server has
    // something to say.
    bool active() const { return !pads.empty() || testPad != nullptr; }
    // What makes the idle wait end when a pad has events for SDL.
    PadWake& wake() { return padWake; }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        PadState state;
        GamepadMapper mapper;
    };
    Pad* padOf(SDL_JoystickID id);
    void open(int device_index);

    bool started = false;
    std::vector<std::unique_ptr<Pad>> pads;
    std::unique_ptr<TestPad> testPad;
    PadWake padWake;
};
