#include "hosts/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "hosts/browser/browser_colour_aid.h"
#include "hosts/browser/browser_gamepad.h"
#include "hosts/browser/next_tick.h"
#include "hosts/middle/screen_layout.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "program/play_loop.h"

// The page's side (browser_library.js).
extern "C" {
double varna_js_now_ms();
// hours, minutes, seconds, hundredths, and the microseconds the clock is into
// its hundredth
void varna_js_time_of_day(int* parts);
// The rectangle x, y, width x height of a screen of screen_width x
// screen_height, as RGBA rows; shown at the next display frame.
void varna_js_present(const uint8_t* rgba, int x, int y, int width, int height, int screen_width, int screen_height);
void varna_js_wait(int ms, int wakeable);  // sleeps; a key press ends a wakeable sleep early
}

namespace {

// The longest sleep when nothing but a key can change what the game does:
// a title card, a notice.
constexpr int idleWaitMs = 1000;
// A loop that keeps drawing (the pause's flicker) runs once in this time:
// each frame the browser makes costs as much as the game's drawing many
// times over, and a flicker needs no more than eight a second.
constexpr double animationStepMs = 125;

BrowserHost* running = nullptr;

// The rectangle of the picture (0x00RRGGBB, width pixels a row) as RGBA
// bytes, row by row.
void rgbaOf(const uint32_t* picture, int width, const PixelRect& rect, std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h) * 4);
    uint8_t* to = out.data();
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const uint32_t* from = picture + static_cast<size_t>(y) * static_cast<size_t>(width) + rect.x;
        for (int x = 0; x < rect.w; ++x, to += 4) {
            to[0] = static_cast<uint8_t>(from[x] >> 16);
            to[1] = static_cast<uint8_t>(from[x] >> 8);
            to[2] = static_cast<uint8_t>(from[x]);
            to[3] = 255;
        }
    }
}

}  // namespace

BrowserHost* runningBrowserHost() { return running; }

BrowserHost::BrowserHost() {
    running = this;
    startColourMarks();
    pacing.restartBlink(varna_js_now_ms());
}

BrowserHost::~BrowserHost() {
    if (running == this) running = nullptr;
}

// ---- presenting ----

void BrowserHost::presentIfChanged() {
    const ScreenState screen = currentScreenState();
    const double now = varna_js_now_ms();
    if (!pacing.frameDue(screen, now)) return;
    const ScreenPacing::Frame frame = pacing.startFrame(screen, now);
    present(frame.cursor, frame.whole);
}

// Only the pixels that changed go to the page: of a play screen drawn afresh
// at every tick, the time bar; of a blink, the cursor's cell. The marks go
// with the frame whether the page shows them or not, so that switching them
// on shows them at once, and also with a frame whose pixels did not change.
// A text screen goes to the page's text layer as well, which takes what
// changed of it from the console.
void BrowserHost::present(bool show_cursor, bool whole) {
    const FramePresenter::Frame& frame = presenter.next(show_cursor, whole, true);
    if (!frame.marksChanged.empty()) sendColourMarks(presenter.marks());
    if (!frame.graphics) textLayer.frame(show_cursor);
    if (frame.changed.empty()) return;
    rgbaOf(frame.rgb, frame.width, frame.changed, rgba);
    varna_js_present(rgba.data(), frame.changed.x, frame.changed.y, frame.changed.w, frame.changed.h, frame.width,
                     frame.height);
}

void BrowserHost::presentNow() {
    pacing.redrawAll();
    presentIfChanged();
}

void BrowserHost::showAndWait(int max_ms) {
    presentIfChanged();
    const int ms = pacing.msUntilChange(currentScreenState(), varna_js_now_ms(), idleWaitMs);
    // With no end of its own it sleeps as the wait for a key does.
    sleepMs(max_ms >= 0 ? std::min(ms, max_ms) : std::clamp(ms, 1, idleWaitMs));
}

void BrowserHost::sleepMs(int ms) {
    pcSpeaker.flush();
    varna_js_wait(std::max(ms, 0), 1);
}

// ---- the machine's calls ----

// The keyboard test hands the browser a turn, for as long as nothing the
// game would notice happens. When the game did not read the clock since its
// last keyboard test and took no key, it is in a loop that waits for a key
// alone (a title card, a notice, the pause): only a key, the cursor's blink
// or its next animation step end the sleep. Otherwise time may matter: in
// play, the hundredth on which the next tick falls due.
void BrowserHost::keyTestFoundNothing() {
    // A pad's press is in the buffer for the game's next test, as a key
    // that came while it slept.
    if (pollBrowserGamepads(varna_js_now_ms())) {
        keyArrived();
        return;
    }
    presentIfChanged();
    const double now_ms = varna_js_now_ms();
    int ms = pacing.msUntilChange(currentScreenState(), now_ms, idleWaitMs);
    if (clockRead || keysTaken) ms = std::min(ms, msUntilTimeMatters());
    ms = std::min(ms, msUntilBrowserPadsDue(now_ms));  // a connected pad is polled: it tells of no press
    clockRead = false;
    keysTaken = false;
    // A game that drew since the last sleep may be drawing on: it goes on at
    // once when its last step is long past, else one step after it.
    if (screenRevision() != revisionAtLastSleep) {
        revisionAtLastSleep = screenRevision();
        const double next_step = lastAnimationStep + animationStepMs;
        if (next_step <= now_ms) {
            lastAnimationStep = now_ms;
            ms = 0;
        } else {
            lastAnimationStep = next_step;
            ms = std::min(ms, static_cast<int>(std::ceil(next_step - now_ms)));
        }
    }
    if (ms <= 0) return;
    sleepMs(ms);
}

// The play loop's next tick (next_tick.h), in milliseconds from now.
int BrowserHost::msUntilTimeMatters() {
    int parts[5] = {0, 0, 0, 0, 0};
    varna_js_time_of_day(parts);
    const TimeOfDay now{parts[0], parts[1], std::min(parts[2], 59), parts[3]};
    const double into_hundredth = parts[4] / 1000.0;
    const int32_t last_tick = lastTickStamp();
    const int ms = msUntilTickDue(last_tick, now, into_hundredth, idleWaitMs);
    if (ms > 0) return ms;
    // Due, and the game reads the clock next: it ticks at once. Due at the
    // last test as well, the game does not tick where it is, and only the
    // clock's next hundredth may matter.
    if (tickFoundDueValid && tickFoundDue == last_tick) return static_cast<int>(std::ceil(10 - into_hundredth));
    tickFoundDue = last_tick;
    tickFoundDueValid = true;
    return 0;
}

void BrowserHost::waitForKey() {
    while (keysWaiting() == 0) waitForKeyStep();
}

void BrowserHost::waitForKeyStep() {
    if (pollBrowserGamepads(varna_js_now_ms())) keyArrived();
    if (keysWaiting() > 0) return;
    presentIfChanged();
    const double now = varna_js_now_ms();
    sleepMs(
        std::clamp(std::min(pacing.msUntilChange(currentScreenState(), now, idleWaitMs), msUntilBrowserPadsDue(now)), 1,
                   idleWaitMs));
}

TimeOfDay BrowserHost::timeOfDay() {
    clockRead = true;
    int parts[5] = {0, 0, 0, 0, 0};
    varna_js_time_of_day(parts);
    TimeOfDay t;
    t.hours = parts[0];
    t.minutes = parts[1];
    t.seconds = std::min(parts[2], 59);
    t.hundredths = parts[3];
    return t;
}

void BrowserHost::delay(int delay_ms) {
    pcSpeaker.gameWaited(delay_ms);
    presentIfChanged();
    varna_js_wait(std::max(delay_ms, 0), 0);
}

void BrowserHost::speaker(int frequency_hz) { pcSpeaker.sound(frequency_hz); }

// The cursor shows at once after a key, as it does while one types.
void BrowserHost::keyArrived() {
    pacing.restartBlink(varna_js_now_ms());
    keysTaken = true;  // the buffer is empty again at the next test: the game took it
}

// ---- the page's calls ----

// Where the page puts the screen in its stage of output_width x
// output_height device pixels (hosts/middle/screen_layout.h): six numbers
// into result, the area's x, y, width and height and the enlarged screen's
// width and height.
extern "C" EMSCRIPTEN_KEEPALIVE void varna_layout(int output_width, int output_height, int screen_width,
                                                  int screen_height, int* result) {
    const ScreenLayout layout = layoutScreen(output_width, output_height, screen_width, screen_height);
    result[0] = layout.areaX;
    result[1] = layout.areaY;
    result[2] = layout.areaWidth;
    result[3] = layout.areaHeight;
    result[4] = layout.enlargedWidth;
    result[5] = layout.enlargedHeight;
}
