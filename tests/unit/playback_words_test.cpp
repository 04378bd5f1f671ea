// The words a host shows of a recording as it plays: the speed at every
// step of + and - from the start, and the pause.
#include "hosts/middle/playback_words.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaybackWords, SaysTheSpeedAtEveryStep) {
    PlaybackPace pace(0);
    EXPECT_EQ(playbackStatusText(pace), "playback at 1\u00d7");
    // 16 stands twice because a fifth step up must leave the speed at its top.
    const char* faster[] = {"2", "4", "8", "16", "16"};
    for (const char* speed : faster) {
        pace.control(PlaybackControl::faster, 0);
        EXPECT_EQ(playbackStatusText(pace), std::string("playback at ") + speed + "\u00d7");
    }
    // Four steps undo the five above, 16 to 8, 4, 2 and 1: the step that met the top must not be
    // stored up.
    for (int step = 0; step < 4; ++step) pace.control(PlaybackControl::slower, 0);
    EXPECT_EQ(playbackSpeedText(pace.speed()), "1\u00d7");
    // The second 1/4 checks the lower bound in the same way.
    const char* slower[] = {"1/2", "1/4", "1/4"};
    for (const char* speed : slower) {
        pace.control(PlaybackControl::slower, 0);
        EXPECT_EQ(playbackStatusText(pace), std::string("playback at ") + speed + "\u00d7");
    }
}

TEST(PlaybackWords, SaysPausedUntilResumed) {
    PlaybackPace pace(0);
    pace.control(PlaybackControl::faster, 0);
    pace.control(PlaybackControl::pauseOrResume, 10);
    EXPECT_EQ(playbackStatusText(pace), "playback at 2\u00d7, paused");
    // A change of speed during the pause takes effect at once, 2 to 1, and must not resume the
    // playback.
    pace.control(PlaybackControl::slower, 20);
    EXPECT_EQ(playbackStatusText(pace), "playback at 1\u00d7, paused");
    pace.control(PlaybackControl::pauseOrResume, 30);
    EXPECT_EQ(playbackStatusText(pace), "playback at 1\u00d7");
}

}  // namespace
