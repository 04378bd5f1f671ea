#include "hosts/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hosts/browser/browser_colour_aid.h"
#include "hosts/browser/browser_gamepad.h"
#include "hosts/browser/browser_keymap.h"
#include "hosts/browser/next_tick.h"
#include "hosts/middle/screen_layout.h"
#include "machine/console.h"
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
void varna_js_toggle_fullscreen();
void varna_js_toggle_colour_aid();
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

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where two rows of bytes first and last differ (last: one past it); n and 0
// when they are equal. Eight bytes at a time: the rows are mostly equal.
size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

size_t endOfDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = n;
    for (; i >= 8; i -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i - 8, 8);
        std::memcpy(&y, b + i - 8, 8);
        if (x != y) break;
    }
    for (; i > 0; --i)
        if (a[i - 1] != b[i - 1]) return i;
    return 0;
}

// The smallest rectangle holding every pixel in which two pictures of
// width x height pixels of bytes_per_pixel bytes differ; empty when none.
Rect changedRect(const uint8_t* now, const uint8_t* before, int width, int height, int bytes_per_pixel) {
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(bytes_per_pixel);
    int left = width, right = 0, top = height, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = now + static_cast<size_t>(y) * row_bytes;
        const uint8_t* b = before + static_cast<size_t>(y) * row_bytes;
        const size_t first = firstDifference(a, b, row_bytes);
        if (first == row_bytes) continue;
        const size_t end = endOfDifference(a, b, row_bytes);
        left = std::min(left, static_cast<int>(first) / bytes_per_pixel);
        right = std::max(right, static_cast<int>((end - 1) / static_cast<size_t>(bytes_per_pixel)) + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (bottom == 0) return {};
    return {left, top, right - left, bottom - top};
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
// at every tick, the time bar; of a blink, the cursor's cell.
void BrowserHost::present(bool show_cursor, bool whole) {
    sendColourMarks();  // with the frame, also one whose pixels did not change
    // Graphics mode is compared as the framebuffer's colour numbers, text
    // mode as renderScreen draws the console.
    const bool graphics = inGraphicsMode();
    const uint8_t* source = nullptr;
    int width = 0, height = 0, bytes_per_pixel = 0;
    if (graphics) {
        source = framebufferPixels();
        width = screenWidth;
        height = screenHeight;
        bytes_per_pixel = 1;
    } else {
        renderScreen(image, show_cursor);
        source = image.rgb.data();
        width = image.width;
        height = image.height;
        bytes_per_pixel = 3;
    }
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(bytes_per_pixel);
    const size_t bytes = row_bytes * static_cast<size_t>(height);

    Rect changed{0, 0, width, height};
    const bool comparable = !whole && shownGraphics == graphics && shownWidth == width && shownHeight == height &&
                            shownPixels.size() == bytes;
    if (comparable) {
        changed = changedRect(source, shownPixels.data(), width, height, bytes_per_pixel);
        if (changed.width == 0) return;
    }
    shownPixels.resize(bytes);
    std::memcpy(shownPixels.data() + static_cast<size_t>(changed.y) * row_bytes,
                source + static_cast<size_t>(changed.y) * row_bytes, static_cast<size_t>(changed.height) * row_bytes);
    shownGraphics = graphics;
    shownWidth = width;
    shownHeight = height;

    rgba.resize(static_cast<size_t>(changed.width) * static_cast<size_t>(changed.height) * 4);
    const auto& palette = vgaPalette();
    uint8_t* to = rgba.data();
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
        const uint8_t* from = source + static_cast<size_t>(y) * row_bytes +
                              static_cast<size_t>(changed.x) * static_cast<size_t>(bytes_per_pixel);
        for (int x = 0; x < changed.width; ++x, to += 4) {
            if (graphics) {
                const uint32_t rgb = palette[from[x] & 15];
                to[0] = static_cast<uint8_t>(rgb >> 16);
                to[1] = static_cast<uint8_t>(rgb >> 8);
                to[2] = static_cast<uint8_t>(rgb);
            } else {
                to[0] = from[x * 3];
                to[1] = from[x * 3 + 1];
                to[2] = from[x * 3 + 2];
            }
            to[3] = 255;
        }
    }
    varna_js_present(rgba.data(), changed.x, changed.y, changed.width, changed.height, width, height);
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

// A keydown event, or a press of the page's own controls: returns 1 when the
// page is to keep the browser from its own use of the key.
extern "C" EMSCRIPTEN_KEEPALIVE int varna_key_down(const char* code, const char* key, int modifiers) {
    const BrowserKeyAction action = mapBrowserKeyDown(code, key, static_cast<unsigned>(modifiers));
    BrowserHost* host = runningBrowserHost();
    if (host == nullptr) return 0;
    // The page's own keys (full screen, the colour marks) act in a playback
    // too; the others are the viewer's.
    if (host->keysRoutedTo() != nullptr && action.kind != BrowserKeyAction::toggleFullscreen &&
        action.kind != BrowserKeyAction::toggleColourAid) {
        host->keysRoutedTo()->pageKey(action);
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
