/*
 * Turns controller events and elapsed time into key codes for the machine's keyboard buffer.
 * event() and step() both let gamepads fill the shared keys list, and push() then empties it, so
 * no key carries over to the next call.
 */
#include "hosts/sdl/sdl_pads.h"

#include "hosts/sdl/sdl_clock.h"
#include "hosts/sdl/sdl_idle_wait.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"

namespace {

PadScreen padScreen() { return inGraphicsMode() ? PadScreen::graphics : PadScreen::text; }

}  // namespace

bool SdlPads::push(bool to_game) {
    // Keys that come while to_game is false are dropped, not held back for later.
    if (keys.empty() || !to_game) {
        keys.clear();
        return false;
    }
    for (const PadKey& key : keys) {
        trace("pad-key", key.code);
        if (key.extended) {
            pushExtendedKey(key.code);
        } else {
            pushKey(key.code);
        }
    }
    keys.clear();
    return true;
}

bool SdlPads::event(const SDL_Event& event, bool to_game) {
    gamepads.event(event, steadyNowMs(), padScreen(), keys);
    return push(to_game);
}

bool SdlPads::step(bool to_game) {
    if (!gamepads.active()) return false;
    gamepads.step(steadyNowMs(), padScreen(), keys);
    return push(to_game);
}

int SdlPads::msUntilDue() const { return padWaitMs(gamepads.msUntilDue(steadyNowMs())); }
