// Where the machine's screen goes in a host's picture: the one rule of the
// window and the page. Graphics mode (640x480) and text mode (640x400, as a
// VGA stretches it) fill the same area, the largest 4:3 one that fits,
// centred. To stay crisp at any size the screen is first enlarged by whole
// factors (nearest neighbour), then smoothed once to the area's exact size;
// where the whole factors fill the area, there is no smoothing at all. Pure
// arithmetic, so both builds compile it and the tests check it alone.
#pragma once

struct ScreenLayout {
    // The 4:3 area, in the output's pixels.
    int areaX = 0;
    int areaY = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    // The screen enlarged by whole factors: at least the screen itself,
    // square pixels where the screen is 4:3 too.
    int enlargedWidth = 0;
    int enlargedHeight = 0;

    // The enlarged screen is the area: one nearest-neighbour copy, no smoothing.
    bool exact() const { return enlargedWidth == areaWidth && enlargedHeight == areaHeight; }
};

// For an output of output_width x output_height pixels and a screen of
// screen_width x screen_height; sizes below 1 count as 1.
ScreenLayout layoutScreen(int output_width, int output_height, int screen_width, int screen_height);
