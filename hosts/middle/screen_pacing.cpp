/*
 * Compares the state and time a host passes in with what startFrame last recorded as shown, and
 * from that tells whether and when to draw. Asking changes nothing, so a host has to call
 * startFrame for the frame it draws, or the picture stays stale.
 */
#include "hosts/middle/screen_pacing.h"

#include <algorithm>
#include <cmath>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

ScreenState currentScreenState() { return {screenRevision(), awaitingKeyboardInput() && !inGraphicsMode()}; }

bool ScreenPacing::cursorShown(const ScreenState& screen, double now_ms) const {
    if (!screen.cursorBlinks) return false;
    const double half_periods = std::floor((now_ms - blinkEpochMs) / blinkHalfPeriodMs);
    // Even half periods are lit: 0 to 249 ms after the epoch on, 250 to 499 off.
    return std::fmod(half_periods, 2.0) == 0.0;
}

bool ScreenPacing::stale(const ScreenState& screen, double now_ms) const {
    return redrawWhole || screen.revision != shownRevision || cursorShown(screen, now_ms) != shownCursor;
}

bool ScreenPacing::frameDue(const ScreenState& screen, double now_ms) const {
    return stale(screen, now_ms) && (!framed || now_ms - lastFrameMs >= frameIntervalMs);
}

ScreenPacing::Frame ScreenPacing::startFrame(const ScreenState& screen, double now_ms) {
    const Frame frame{cursorShown(screen, now_ms), redrawWhole};
    shownRevision = screen.revision;
    shownCursor = frame.cursor;
    redrawWhole = false;
    lastFrameMs = now_ms;
    framed = true;
    return frame;
}

int ScreenPacing::msUntilChange(const ScreenState& screen, double now_ms, int idle_ms) const {
    if (stale(screen, now_ms)) {
        const double wait_ms = framed ? lastFrameMs + frameIntervalMs - now_ms : 0;
        // The cast drops the fraction, and the added 1 keeps the host from waking too early: 6.7
        // ms left gives 7.
        return static_cast<int>(std::max(wait_ms, 0.0)) + 1;
    }
    if (screen.cursorBlinks) {
        const double into_phase_ms = std::fmod(now_ms - blinkEpochMs, blinkHalfPeriodMs);
        return static_cast<int>(blinkHalfPeriodMs - into_phase_ms) + 1;
    }
    return idle_ms;
}

bool ScreenPacing::screenMovedSinceLastSleep(const ScreenState& screen) {
    if (screen.revision == revisionAtLastSleep) return false;
    revisionAtLastSleep = screen.revision;
    return true;
}
