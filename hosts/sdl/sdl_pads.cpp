#include "hosts/sdl/sdl_pads.h"

#include <chrono>

#include "hosts/sdl/sdl_idle_wait.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"

namespace {

// The steady clock in milliseconds, as the mapping counts.
double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

PadScreen padScreen() { return inGraphicsMode() ? PadScreen::graphics : PadScreen::text; }

}  // namespace

bool SdlPads::push(bool to_game) {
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
    gamepads.event(event, nowMs(), padScreen(), keys);
    return push(to_game);
}

bool SdlPads::step(bool to_game) {
    if (!gamepads.active()) return false;
    gamepads.step(nowMs(), padScreen(), keys);
    return push(to_game);
}

int SdlPads::msUntilDue() const { return padWaitMs(gamepads.msUntilDue(nowMs())); }
