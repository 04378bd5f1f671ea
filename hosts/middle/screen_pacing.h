// When a host shows the machine's screen anew, and when the text cursor
// blinks: the one rule of the window and the page. Pure arithmetic on what
// the host passes in (the time, in milliseconds on its own steady clock,
// and the state of the machine's screen), so both builds compile it and the
// tests check it without a window or a browser.
#pragma once

// What of the machine's screen the rule looks at.
struct ScreenState {
    unsigned long revision = 0;  // screenRevision(): moves with every change
    bool cursorBlinks = false;   // the game waits for typing on the text screen
};

// The machine's screen as it stands.
ScreenState currentScreenState();

class ScreenPacing {
public:
    // The text cursor blinks as a VGA's does: a quarter second on, a quarter
    // second off.
    static constexpr double blinkHalfPeriodMs = 250;

    // The least time from one frame to the next: the display's refresh for
    // the window, none for the page. 0 until set.
    void setFrameInterval(double interval_ms) { frameIntervalMs = interval_ms; }

    // The cursor shows at once, then blinks on from there: at a key (as it
    // does while one types) and when the host starts.
    void restartBlink(double now_ms) { blinkEpochMs = now_ms; }
    // The host's picture was lost (a window exposed, resized, its textures
    // gone): the next frame is drawn whole, even of an unchanged screen.
    void redrawAll() { redrawWhole = true; }

    bool cursorShown(const ScreenState& screen, double now_ms) const;

    // The picture on show is out of date: the screen changed, the cursor
    // blinked, or the host asked for the whole picture again.
    bool stale(const ScreenState& screen, double now_ms) const;
    // A frame is due: the picture is stale and the frame interval since the
    // last frame has passed.
    bool frameDue(const ScreenState& screen, double now_ms) const;

    // What the frame shown now is to hold; it is recorded as on show.
    struct Frame {
        bool cursor;  // the text cursor drawn
        bool whole;   // drawn whole (after redrawAll), not only what changed
    };
    Frame startFrame(const ScreenState& screen, double now_ms);
    // Whether the frame on show holds the cursor.
    bool cursorOnShow() const { return shownCursor; }

    // Milliseconds until the picture has to change: the stale picture's
    // frame at the end of the frame interval, else the cursor's next blink,
    // else idle_ms (nothing changes until the game draws).
    int msUntilChange(const ScreenState& screen, double now_ms, int idle_ms) const;

    // While the picture keeps changing (the pause's flicker) a host polls
    // briskly instead of sleeping its usual step: true when the screen
    // changed since the last call.
    bool screenMovedSinceLastSleep(const ScreenState& screen);

private:
    double frameIntervalMs = 0;
    double blinkEpochMs = 0;
    bool redrawWhole = true;  // nothing is on show yet
    double lastFrameMs = 0;
    bool framed = false;  // a frame has been shown
    unsigned long shownRevision = 0;
    bool shownCursor = false;
    unsigned long revisionAtLastSleep = 0;
};
