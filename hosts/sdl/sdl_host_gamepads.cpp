// The window's gamepads on the host's side: the keys of SdlGamepads into
// the keyboard buffer, and when to look at the pads.
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"

PadScreen SdlHost::padScreen() { return inGraphicsMode() ? PadScreen::graphics : PadScreen::text; }

// The keys of the pads into the keyboard buffer, as the keyboard's own;
// while a recording plays, nothing reaches the game.
void SdlHost::pushPadKeys(const std::vector<PadKey>& keys) {
    if (keys.empty() || playbackKeys != nullptr) return;
    for (const PadKey& key : keys) {
        trace("pad-key", key.code);
        if (key.extended) {
            pushExtendedKey(key.code);
        } else {
            pushKey(key.code);
        }
    }
    keyArrived();
}

void SdlHost::gamepadEvent(const SDL_Event& event) {
    std::vector<PadKey> keys;
    gamepads.event(event, msOf(Clock::now()), padScreen(), keys);
    pushPadKeys(keys);
}

void SdlHost::stepGamepads() {
    if (!gamepads.active()) return;
    std::vector<PadKey> keys;
    gamepads.step(msOf(Clock::now()), padScreen(), keys);
    pushPadKeys(keys);
    pumpDue = true;  // the pads' events come with SDL's, which are then pumped
}

// How long a wait for a key may sleep before the pads need a look: a held
// direction repeats, the quit chord comes due, the test pad's wait ends.
int SdlHost::msUntilPadsDue() const {
    const double due = gamepads.msUntilDue(msOf(Clock::now()));
    return due < 0 ? 1000 : static_cast<int>(due) + 1;
}
