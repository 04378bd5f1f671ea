/*
 * Keeps one Pad for each open controller and turns SDL's controller events into keys. A button or
 * axis event finds its pad by joystick instance id, changes that pad's PadState and runs its
 * mapper, which is handed the caller's key vector. step runs the same mappers with the state
 * unchanged and only the time moved on, and msUntilDue tells how long that can wait. Opening a
 * controller also registers it with padWake, and closing it takes it out again.
 */
#include "hosts/sdl/sdl_gamepad.h"

#include <cstdio>
#include <cstdlib>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {

// SDL's buttons as the shared mapping names them; -1: no use.
int padButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(PadButton::a);
        case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(PadButton::b);
        case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(PadButton::x);
        case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(PadButton::y);
        case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(PadButton::back);
        case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(PadButton::start);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(PadButton::leftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(PadButton::rightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(PadButton::up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(PadButton::down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(PadButton::left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(PadButton::right);
        // Other buttons, such as the guide button and the stick clicks, end here; -1 can be no
        // index into PadState::held, so event drops them.
        default: return -1;
    }
}

// The device file SDL reads a controller from, or null. SDL_JoystickPath
// came with SDL 2.24: it is looked up in the running SDL, so that the game
// runs on an older one (its pads are then read at the idle wait's steps).
const char* devicePathOf(SDL_GameController* controller) {
#if defined(__linux__)
    using JoystickPath = const char*(SDLCALL*)(SDL_Joystick*);
    // The lookup runs once, at the first controller opened, and its result is kept for later ones,
    // null included.
    static const auto path = reinterpret_cast<JoystickPath>(dlsym(RTLD_DEFAULT, "SDL_JoystickPath"));
    if (path != nullptr) return path(SDL_GameControllerGetJoystick(controller));
#else
    (void)controller;
#endif
    return nullptr;
}

// An axis of -32768..32767 as -1..1.
double axisValue(Sint16 value) { return value < 0 ? value / 32768.0 : value / 32767.0; }

}  // namespace

// When the subsystem fails to start, the test pad is not set up either, and started stays false
// for stop.
void SdlGamepads::start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "varnastelle: no gamepads (%s)\n", SDL_GetError());
        return;
    }
    started = true;
    // SDL announces the controllers already plugged in with the same event
    // as one plugged in later (SDL_CONTROLLERDEVICEADDED).
    const char* test_pad = std::getenv("VARNASTELLE_TEST_PAD");
    // A variable set to nothing counts as not set.
    if (test_pad != nullptr && *test_pad != '\0') {
        testPad = std::make_unique<TestPad>(test_pad);
        padWake.watchFile(test_pad);
    }
}

// Harmless without a successful start, or when called twice: the list is then empty and started is
// false.
void SdlGamepads::stop() {
    testPad.reset();
    for (const auto& pad : pads) {
        padWake.forgetDevice(pad->id);
        SDL_GameControllerClose(pad->controller);
    }
    // Pad holds a bare controller pointer and closes nothing itself, so the loop above has to come
    // before this.
    pads.clear();
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

// Null for an id that is not open. The pointer stays good while other pads are added, since the
// vector holds unique_ptrs, but not once its own pad is erased.
SdlGamepads::Pad* SdlGamepads::padOf(SDL_JoystickID id) {
    for (const auto& pad : pads)
        if (pad->id == id) return pad.get();
    return nullptr;
}

// device_index is SDL's place in the current device list, which shifts as devices come and go; the
// pad is kept under its instance id, which later events carry.
void SdlGamepads::open(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        std::fprintf(stderr, "varnastelle: cannot open gamepad %d (%s)\n", device_index, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts the opens of a controller, so the close here gives back only the second one and
    // the pad already listed stays open.
    if (padOf(id) != nullptr) {
        SDL_GameControllerClose(controller);  // announced twice: open once
        return;
    }
    auto pad = std::make_unique<Pad>();
    pad->controller = controller;
    pad->id = id;
    padWake.watchDevice(id, devicePathOf(controller));
    pads.push_back(std::move(pad));
}

void SdlGamepads::event(const SDL_Event& event, double now_ms, PadScreen screen, std::vector<PadKey>& keys) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); return;
        // Here which is an instance id, not a device index as in the added event. An id not in the
        // list is ignored, and the loop ends at the erase because that makes the iterator invalid.
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto at = pads.begin(); at != pads.end(); ++at) {
                if ((*at)->id != event.cdevice.which) continue;
                padWake.forgetDevice((*at)->id);
                SDL_GameControllerClose((*at)->controller);
                pads.erase(at);
                break;
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = padOf(event.cbutton.which);
            const int button = padButtonOf(event.cbutton.button);
            if (pad == nullptr || button < 0) return;
            // The state is set from the event, not toggled, so a repeated press or release changes
            // nothing.
            pad->state.held[static_cast<size_t>(button)] = event.cbutton.state == SDL_PRESSED;
            pad->mapper.update(pad->state, screen, now_ms, keys);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = padOf(event.caxis.which);
            if (pad == nullptr) return;
            // Both ends come out exact: -32768 gives -1 and 32767 gives 1. A trigger rests at 0,
            // so its half-way test first passes at 16384 (16384 / 32767 is just over 0.5).
            const double value = axisValue(event.caxis.value);
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: pad->state.stickX = value; break;
                case SDL_CONTROLLER_AXIS_LEFTY: pad->state.stickY = value; break;
                // The triggers count as pressed from half way down.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad->state.set(PadButton::leftTrigger, value >= 0.5); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad->state.set(PadButton::rightTrigger, value >= 0.5); break;
                // The right stick ends here, without a run of the mapper.
                default: return;
            }
            pad->mapper.update(pad->state, screen, now_ms, keys);
            return;
        }
        default: return;
    }
}

void SdlGamepads::step(double now_ms, PadScreen screen, std::vector<PadKey>& keys) {
    if (testPad != nullptr) testPad->step(now_ms);
    for (const auto& pad : pads) pad->mapper.update(pad->state, screen, now_ms, keys);
}

// A negative time means nothing is due, so it must not win the minimum: from -1, pads at 120, -1
// and 30 give 30. Zero does count, as due now.
double SdlGamepads::msUntilDue(double now_ms) const {
    double due = testPad != nullptr ? testPad->msUntilDue(now_ms) : -1;
    for (const auto& pad : pads) {
        const double pad_due = pad->mapper.msUntilDue(now_ms);
        if (pad_due >= 0 && (due < 0 || pad_due < due)) due = pad_due;
    }
    return due;
}
