// Where the window and the page put the machine's screen: the largest 4:3
// area of the output, centred, and the whole factors it is enlarged by
// before the one smoothing step.

#include "hosts/middle/screen_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct LayoutCase {
    const char* what;
    int outputWidth, outputHeight, screenWidth, screenHeight;
    int areaX, areaY, areaWidth, areaHeight, enlargedWidth, enlargedHeight;
    bool exact;
};

// Outputs the page and the window meet: browser viewports of common screens
// (less the page's bar), display scaling, full screen, a phone, a window
// made small.
const LayoutCase cases[] = {
    {"2x window, graphics", 1280, 960, 640, 480, 0, 0, 1280, 960, 1280, 960, true},
    {"2x window, text: 2x2 then stretched to 4:3", 1280, 960, 640, 400, 0, 0, 1280, 960, 1280, 800, false},
    {"1920x1080 full screen, graphics", 1920, 1080, 640, 480, 240, 0, 1440, 1080, 1280, 960, false},
    {"1920x1080 full screen, text", 1920, 1080, 640, 400, 240, 0, 1440, 1080, 1280, 800, false},
    {"1366x657 viewport less a 32 px bar", 1366, 625, 640, 480, 266, 0, 833, 625, 640, 480, false},
    {"1920x969 viewport less a 32 px bar", 1920, 937, 640, 480, 335, 0, 1249, 937, 640, 480, false},
    {"the same in text mode: 1x wide, 2x high", 1920, 937, 640, 400, 335, 0, 1249, 937, 640, 800, false},
    {"1920x969 at 125% scaling, in device pixels", 1920, 929, 640, 480, 341, 0, 1238, 929, 640, 480, false},
    {"a phone held upright: width decides", 390, 500, 640, 480, 0, 104, 390, 292, 640, 480, false},
    {"exactly 3x", 1920, 1440, 640, 480, 0, 0, 1920, 1440, 1920, 1440, true},
    {"3x with room to spare on both sides", 2000, 1500, 640, 480, 0, 0, 2000, 1500, 1920, 1440, false},
    {"tall and narrow", 800, 2000, 640, 480, 0, 700, 800, 600, 640, 480, false},
    {"smaller than the screen: smoothed down", 320, 240, 640, 480, 0, 0, 320, 240, 640, 480, false},
    {"nothing to show in: one pixel", 0, -5, 640, 480, 0, 0, 1, 1, 640, 480, false},
};

TEST(ScreenLayout, LargestFourByThreeAreaAndWholeFactors) {
    for (const LayoutCase& c : cases) {
        const ScreenLayout l = layoutScreen(c.outputWidth, c.outputHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(l.areaX, c.areaX) << c.what;
        EXPECT_EQ(l.areaY, c.areaY) << c.what;
        EXPECT_EQ(l.areaWidth, c.areaWidth) << c.what;
        EXPECT_EQ(l.areaHeight, c.areaHeight) << c.what;
        EXPECT_EQ(l.enlargedWidth, c.enlargedWidth) << c.what;
        EXPECT_EQ(l.enlargedHeight, c.enlargedHeight) << c.what;
        EXPECT_EQ(l.exact(), c.exact) << c.what;
    }
}

// Over a sweep of output sizes: the area is 4:3 to the pixel, fits, is as
// large as fits, and sits in the middle; the enlargement is the largest
// whole one that fits in it (never below 1x), square in graphics mode.
TEST(ScreenLayout, EverySizeOfOutput) {
    for (int screen_height : {480, 400}) {
        for (int w = 1; w <= 2600; w += 7) {
            for (int h = 1; h <= 1700; h += 11) {
                const ScreenLayout l = layoutScreen(w, h, 640, screen_height);
                ASSERT_LE(l.areaWidth, w);
                ASSERT_LE(l.areaHeight, h);
                ASSERT_TRUE(l.areaWidth == w || l.areaHeight == h) << w << "x" << h;
                ASSERT_LE(l.areaWidth * 3, l.areaHeight * 4 + 3) << w << "x" << h;
                ASSERT_GE(l.areaWidth * 3 + 3, l.areaHeight * 4) << w << "x" << h;
                ASSERT_EQ(l.areaX, (w - l.areaWidth) / 2);
                ASSERT_EQ(l.areaY, (h - l.areaHeight) / 2);
                const int fx = l.enlargedWidth / 640, fy = l.enlargedHeight / screen_height;
                ASSERT_EQ(l.enlargedWidth, 640 * fx);
                ASSERT_EQ(l.enlargedHeight, screen_height * fy);
                ASSERT_GE(fx, 1);
                ASSERT_GE(fy, 1);
                if (screen_height == 480) {
                    ASSERT_EQ(fx, fy);
                    const int most = std::max(1, std::min(l.areaWidth / 640, l.areaHeight / 480));
                    ASSERT_EQ(fx, most) << w << "x" << h;
                } else {
                    ASSERT_EQ(fx, std::max(1, l.areaWidth / 640)) << w << "x" << h;
                    ASSERT_EQ(fy, std::max(1, l.areaHeight / 400)) << w << "x" << h;
                }
            }
        }
    }
}

}  // namespace
