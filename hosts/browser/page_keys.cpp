// The page's keys: a keydown event, or a press of the page's own controls,
// to the game, to the page's own switches, or to a recording that plays.
#include <emscripten.h>

#include "hosts/browser/browser_host.h"
#include "hosts/browser/browser_keymap.h"
#include "hosts/browser/browser_recording.h"
#include "machine/keyboard.h"

// The page's side (browser_library.js, access_library.js).
extern "C" {
void varna_js_toggle_fullscreen();
void varna_js_toggle_colour_aid();
}

// A keydown event, or a press of the page's own controls: returns 1 when the
// page is to keep the browser from its own use of the key.
extern "C" EMSCRIPTEN_KEEPALIVE int varna_key_down(const char* code, const char* key, int modifiers) {
    const BrowserKeyAction action = mapBrowserKeyDown(code, key, static_cast<unsigned>(modifiers));
    BrowserHost* host = runningBrowserHost();
    if (host == nullptr) return 0;
    // The page's own keys (full screen, the colour marks) act in a playback
    // too; the others are the viewer's.
    if (action.kind != BrowserKeyAction::toggleFullscreen && action.kind != BrowserKeyAction::toggleColourAid &&
        playbackKeyDown(action)) {
        return action.preventDefault ? 1 : 0;
    }
    switch (action.kind) {
        case BrowserKeyAction::nothing: break;
        case BrowserKeyAction::character:
            pushKey(action.code);
            host->keyArrived();
            break;
        case BrowserKeyAction::extended:
            pushExtendedKey(action.code);
            host->keyArrived();
            break;
        case BrowserKeyAction::toggleFullscreen: varna_js_toggle_fullscreen(); break;
        case BrowserKeyAction::toggleColourAid: varna_js_toggle_colour_aid(); break;
    }
    return action.preventDefault ? 1 : 0;
}

