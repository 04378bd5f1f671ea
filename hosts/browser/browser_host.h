// The browser host: the machine's screen on the page's canvas, the keyboard
// from the page's keydown events, the speaker through WebAudio, the
// browser's clock. The game keeps its own polling loops: built with
// Asyncify, every keyboard test that finds nothing, every wait for a key and
// every delay hands control back to the browser for a moment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/screen_pacing.h"
#include "machine/host.h"
#include "machine/screen_image.h"

class BrowserHost : public Host {
public:
    BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;
    ~BrowserHost() override;

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    // A key the page passed on reached the keyboard buffer.
    void keyArrived();
    // The last screen, shown once more (the game has ended).
    void presentNow();

private:
    void presentIfChanged();
    void present(bool show_cursor);
    void sleepMs(int ms);

    ScreenImage image;
    std::vector<uint8_t> rgba;
    ScreenPacing pacing;  // a frame whenever the screen changed

    // The speaker's own clock, in milliseconds: a tone that follows the
    // previous one with nothing but delays in between is placed exactly
    // those delays later, so a 5 ms click lasts 5 ms however late the
    // browser wakes the game.
    double lastToneEvent = -1e9;
    double delayedSinceTone = 0;
    bool onlyDelaysSinceTone = false;
};

// The host the page's key events go to (null when no game runs).
BrowserHost* runningBrowserHost();
