/*
 * Checks when a new frame has to be shown and how long a host may sleep before that, with times
 * passed in as plain millisecond numbers so that nothing really waits. A ScreenPacing remembers
 * the screen state and cursor of the last frame started, and its queries compare a given state and
 * time with these. restartBlink sets the blink's phase and startFrame makes a frame the one on
 * show, so the tests call these before they ask what is due. The last test takes the state from
 * the machine itself instead of a made-up one.
 */
#include "hosts/middle/screen_pacing.h"

#include <gtest/gtest.h>

#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "unit/test_host.h"

namespace {

// Both states carry revision 7, so between them only the cursor can differ.
constexpr ScreenState typing{7, true};    // the game waits for typing on the text screen
constexpr ScreenState playing{7, false};  // a graphics screen, or no key awaited

// The blink starts at 1000 ms; the one frame on show holds what is due then.
ScreenPacing shownAt1000(const ScreenState& screen, double interval_ms = 0) {
    // Blink and frame start at the same instant, so a typing frame has the cursor on and its first
    // flip falls at 1250.
    ScreenPacing pacing;
    pacing.setFrameInterval(interval_ms);
    pacing.restartBlink(1000);
    pacing.startFrame(screen, 1000);
    return pacing;
}

TEST(ScreenPacing, TheCursorBlinksAQuarterSecondOnAndOffFromTheLastKey) {
    ScreenPacing pacing;
    pacing.restartBlink(1000);
    struct {
        double at_ms;
        bool shown;
    } cases[] = {
        {1000, true}, {1249.9, true}, {1250, false}, {1499.9, false},
        {1500, true}, {1750, false},  {3000, true},  {3250.5, false},
    };
    // The phase is the count of whole quarter seconds since the restart, even for on: 3000 is 8
    // quarters in, 3250.5 is 9.
    for (const auto& c : cases) {
        EXPECT_EQ(pacing.cursorShown(typing, c.at_ms), c.shown) << "at " << c.at_ms << " ms";
        EXPECT_FALSE(pacing.cursorShown(playing, c.at_ms)) << "no cursor at " << c.at_ms << " ms unless typing";
    }
    // A key starts the blink afresh: the cursor shows at once.
    pacing.restartBlink(1300);
    // By the old phase the cursor would be off at 1300 and on at 1550, so these fail if the
    // restart is ignored.
    EXPECT_TRUE(pacing.cursorShown(typing, 1300));
    EXPECT_TRUE(pacing.cursorShown(typing, 1540));
    EXPECT_FALSE(pacing.cursorShown(typing, 1550));
}

TEST(ScreenPacing, AFrameIsDueWhenTheScreenOrTheCursorChanged) {
    ScreenPacing pacing;
    EXPECT_TRUE(pacing.frameDue(playing, 0)) << "nothing is on show at the start";
    const ScreenPacing::Frame first = pacing.startFrame(playing, 0);
    EXPECT_TRUE(first.whole);
    EXPECT_FALSE(first.cursor);

    EXPECT_FALSE(pacing.frameDue(playing, 5000)) << "an unchanged screen is not shown again";
    EXPECT_TRUE(pacing.frameDue(ScreenState{8, false}, 5000)) << "the screen changed";
    EXPECT_FALSE(pacing.startFrame(ScreenState{8, false}, 5000).whole) << "only what changed";

    ScreenPacing blinking = shownAt1000(typing);
    EXPECT_TRUE(blinking.cursorOnShow());
    EXPECT_FALSE(blinking.frameDue(typing, 1249));
    EXPECT_TRUE(blinking.frameDue(typing, 1250)) << "the cursor went off";
    EXPECT_FALSE(blinking.startFrame(typing, 1250).cursor);
    EXPECT_FALSE(blinking.cursorOnShow());
    EXPECT_FALSE(blinking.frameDue(typing, 1300));
}

TEST(ScreenPacing, FramesWaitForTheFrameIntervalAndARedrawIsWhole) {
    ScreenPacing pacing = shownAt1000(playing, 16.666);
    const ScreenState changed{8, false};
    EXPECT_FALSE(pacing.frameDue(changed, 1010)) << "too soon after the last frame";
    // A picture can be stale before its frame is due: the interval holds back the frame, not the
    // staleness.
    EXPECT_TRUE(pacing.stale(changed, 1010));
    EXPECT_TRUE(pacing.frameDue(changed, 1016.666));

    pacing.redrawAll();
    // 1020 is past the interval that began at 1000, so only the redraw request decides here;
    // startFrame then uses it up.
    EXPECT_TRUE(pacing.frameDue(playing, 1020)) << "a redraw of an unchanged screen";
    EXPECT_TRUE(pacing.startFrame(playing, 1020).whole);
    EXPECT_FALSE(pacing.frameDue(playing, 2000)) << "once";
}

TEST(ScreenPacing, TheTimeUntilThePictureHasToChange) {
    // A stale picture: its frame at the end of the interval.
    ScreenPacing window = shownAt1000(playing, 16.666);
    // 12.666 ms remain until 1016.666, and the answer is 13: a sleep of whole milliseconds must
    // not end before the change.
    EXPECT_EQ(window.msUntilChange(ScreenState{8, false}, 1004, 100), 13);
    EXPECT_EQ(window.msUntilChange(ScreenState{8, false}, 1030, 100), 1) << "overdue: at once";
    // With nothing to change, the last argument comes back as the longest sleep.
    EXPECT_EQ(window.msUntilChange(playing, 1004, 100), 100) << "nothing to change";

    // The cursor's next blink.
    ScreenPacing page = shownAt1000(typing);
    // An exact 250 ms left gives 251, one past the whole milliseconds remaining; 149.5 gives 150.
    EXPECT_EQ(page.msUntilChange(typing, 1000, 1000), 251);
    EXPECT_EQ(page.msUntilChange(typing, 1100.5, 1000), 150);
    EXPECT_EQ(page.msUntilChange(typing, 1249.5, 1000), 1);
    EXPECT_EQ(page.msUntilChange(typing, 1250, 1000), 1) << "the blink is due: at once";
}

TEST(ScreenPacing, TheScreenMovedSinceTheLastSleep) {
    ScreenPacing pacing;
    // A new pacing counts from revision 0. Each call remembers the revision it was given, and a
    // change of the cursor flag alone is no movement.
    EXPECT_FALSE(pacing.screenMovedSinceLastSleep(ScreenState{0, false}));
    EXPECT_TRUE(pacing.screenMovedSinceLastSleep(ScreenState{3, false}));
    EXPECT_FALSE(pacing.screenMovedSinceLastSleep(ScreenState{3, true}));
    EXPECT_TRUE(pacing.screenMovedSinceLastSleep(ScreenState{4, true}));
}

// The cursor blinks only while the game waits for typing on the text screen.
TEST(ScreenPacing, TheMachineSaysWhenTheCursorBlinks) {
    TestHost host;
    restoreTextMode();
    EXPECT_FALSE(currentScreenState().cursorBlinks) << "text mode, no key awaited";
    setAwaitingKeyboardInput(true);
    EXPECT_TRUE(currentScreenState().cursorBlinks);
    const unsigned long before = currentScreenState().revision;
    writeText("x");
    EXPECT_NE(currentScreenState().revision, before);
    EXPECT_EQ(currentScreenState().revision, screenRevision());
    // The wait for a key is still set here, so it is the mode alone that stops the blink.
    initGraphics();
    EXPECT_FALSE(currentScreenState().cursorBlinks) << "graphics mode";
    setAwaitingKeyboardInput(false);
}

}  // namespace
