// The browser host: the machine's screen on the page's canvas, the keyboard
// from the page's keydown events (and its on-screen controls), the speaker
// through WebAudio, the browser's clock. The game keeps its own polling
// loops: built with Asyncify, every keyboard test that finds nothing, every
// wait for a key and every delay hands control back to the browser, which
// sleeps until something the game would notice happens: a key, the cursor's
// next blink, the hundredth on which the play loop's next tick falls due,
// the next step of a loop that keeps drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/browser/browser_speaker.h"
#include "hosts/browser/browser_text_layer.h"
#include "hosts/middle/frame_presenter.h"
#include "hosts/middle/screen_pacing.h"
#include "machine/host.h"

class BrowserHost : public Host {
public:
    BrowserHost();
    ~BrowserHost() override;

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    // A key the page passed on reached the keyboard buffer.
    void keyArrived();
    // The last screen, shown whole once more (the game has ended).
    void presentNow();

    // One step of a wait that something besides a key may end (a
    // recording's pace, the page asking the game to stop): shows what
    // changed and sleeps up to max_ms (-1: until the screen changes by
    // itself, the cursor's blink say), a key ending it.
    void showAndWait(int max_ms);
    // One step of the wait for a key: a gamepad's press taken, what changed
    // shown, a sleep until the screen changes by itself or a pad is due.
    void waitForKeyStep();

private:
    void presentIfChanged();
    void present(bool show_cursor, bool whole);
    int msUntilTimeMatters();
    // Sleeps up to ms; a key ends it.
    void sleepMs(int ms);

    FramePresenter presenter;
    std::vector<uint8_t> rgba;  // the changed rectangle, handed to the page

    ScreenPacing pacing;  // a frame whenever the screen changed, and the blink
    unsigned long revisionAtLastSleep = 0;
    double lastAnimationStep = -1e9;

    // The game read the clock since its last keyboard test: it may wait for
    // time as well as for a key.
    bool clockRead = false;
    // Keys came since the last keyboard test, and the game took them: it
    // may have gone on to a loop that reads the clock.
    bool keysTaken = false;
    // The last tick stamp the host found due at a keyboard test: found due
    // again at the next one, the tick was not taken (the game is in no play
    // loop that ticks), and the host goes back to waking every hundredth.
    int32_t tickFoundDue = 0;
    bool tickFoundDueValid = false;

    // A tone that follows the previous change with nothing but delays in
    // between is placed exactly those delays later, so a 5 ms click lasts
    // 5 ms however late the browser wakes the game.
    BrowserSpeaker pcSpeaker;

    // The text screens for the page's own text layer.
    BrowserTextLayer textLayer;
};

// The host the page's key events go to (null when no game runs).
BrowserHost* runningBrowserHost();
