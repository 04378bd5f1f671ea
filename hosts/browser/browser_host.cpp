#include "hosts/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>

#include "hosts/browser/browser_colour_aid.h"
#include "hosts/browser/browser_gamepad.h"
#include "hosts/browser/browser_keymap.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

// The page's side (browser_library.js).
extern "C" {
double varna_js_now_ms();
void varna_js_time_of_day(int* parts);
int varna_js_ms_to_next_hundredth();
void varna_js_present(const uint8_t* rgba, int width, int height);
void varna_js_speaker(int frequency_hz, double at_ms);
void varna_js_wait(int ms, int wakeable);  // sleeps; a key press ends a wakeable sleep early
void varna_js_toggle_fullscreen();
void varna_js_toggle_colour_aid();
}

namespace {

BrowserHost* running = nullptr;

}  // namespace

BrowserHost* runningBrowserHost() { return running; }

BrowserHost::BrowserHost() {
    running = this;
    pacing.restartBlink(varna_js_now_ms());
    rgba.assign(static_cast<size_t>(screenWidth) * screenHeight * 4, 255);
}

BrowserHost::~BrowserHost() {
    if (running == this) running = nullptr;
}

// ---- presenting ----

void BrowserHost::presentIfChanged() {
    const ScreenState screen = currentScreenState();
    const double now = varna_js_now_ms();
    if (pacing.frameDue(screen, now)) present(pacing.startFrame(screen, now).cursor);
}

void BrowserHost::present(bool show_cursor) {
    renderScreen(image, show_cursor);
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (rgba.size() < pixels * 4) rgba.assign(pixels * 4, 255);
    for (size_t i = 0; i < pixels; ++i) {
        rgba[i * 4] = image.rgb[i * 3];
        rgba[i * 4 + 1] = image.rgb[i * 3 + 1];
        rgba[i * 4 + 2] = image.rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    sendColourMarks();
    varna_js_present(rgba.data(), image.width, image.height);
}

void BrowserHost::presentNow() {
    pacing.redrawAll();
    presentIfChanged();
}

void BrowserHost::sleepMs(int ms) {
    onlyDelaysSinceTone = false;
    varna_js_wait(ms, 1);
}

// ---- the machine's calls ----

// The keyboard test hands the browser a turn. While the picture keeps
// changing (the pause's flicker) the game polls briskly; otherwise it sleeps
// until the clock's next hundredth, the finest step of time the game sees,
// or until a key arrives, so a tab with a game in play costs little.
void BrowserHost::keyTestFoundNothing() {
    if (pollBrowserGamepads(varna_js_now_ms())) keyArrived();
    presentIfChanged();
    const ScreenState screen = currentScreenState();
    int ms = std::clamp(varna_js_ms_to_next_hundredth(), 1, 10);
    if (pacing.screenMovedSinceLastSleep(screen)) ms = 0;
    sleepMs(std::min(ms, pacing.msUntilChange(screen, varna_js_now_ms(), 1000)));
}

void BrowserHost::waitForKey() {
    while (keysWaiting() == 0) {
        if (pollBrowserGamepads(varna_js_now_ms())) keyArrived();
        if (keysWaiting() > 0) break;
        presentIfChanged();
        const double now = varna_js_now_ms();
        sleepMs(std::clamp(std::min(pacing.msUntilChange(currentScreenState(), now, 1000), msUntilBrowserPadsDue(now)),
                           1, 1000));
    }
}

TimeOfDay BrowserHost::timeOfDay() {
    int parts[4] = {0, 0, 0, 0};
    varna_js_time_of_day(parts);
    TimeOfDay t;
    t.hours = parts[0];
    t.minutes = parts[1];
    t.seconds = std::min(parts[2], 59);
    t.hundredths = parts[3];
    return t;
}

void BrowserHost::delay(int delay_ms) {
    presentIfChanged();
    const bool only_delays = onlyDelaysSinceTone;
    varna_js_wait(delay_ms, 0);
    onlyDelaysSinceTone = only_delays;
    delayedSinceTone += delay_ms;
}

void BrowserHost::speaker(int frequency_hz) {
    const double now = varna_js_now_ms();
    double at = onlyDelaysSinceTone ? lastToneEvent + delayedSinceTone : now;
    at = std::max(at, lastToneEvent);
    lastToneEvent = at;
    delayedSinceTone = 0;
    onlyDelaysSinceTone = true;
    varna_js_speaker(frequency_hz, at);
}

// The cursor shows at once after a key, as it does while one types.
void BrowserHost::keyArrived() { pacing.restartBlink(varna_js_now_ms()); }

// ---- the page's calls ----

// A keydown event: returns 1 when the page is to keep the browser from its
// own use of the key.
extern "C" EMSCRIPTEN_KEEPALIVE int varna_key_down(const char* code, const char* key, int modifiers) {
    const BrowserKeyAction action = mapBrowserKeyDown(code, key, static_cast<unsigned>(modifiers));
    BrowserHost* host = runningBrowserHost();
    if (host == nullptr) return 0;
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
