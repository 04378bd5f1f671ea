// The core's picture: the machine's screen as XRGB8888 at 640x480, the
// text screen (640x400) in the same 4:3 area as the window shows it
// (layoutScreen, then the window's sharp scaler), the colour marks over
// the graphics screen as the window draws them, and the cursor's blink on
// the frames' clock. A frame in which nothing changed is a dupe.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/middle/frame_presenter.h"
#include "hosts/middle/screen_pacing.h"
#include "hosts/middle/sharp_scaler.h"

class CoreVideo {
public:
    static constexpr int width = 640, height = 480;

    // The picture of this frame (width x height, width pixels a row), or
    // null when it is the frame before's. now_ms: the frame's time.
    const uint32_t* frame(double now_ms, bool with_marks);
    // The frontend lost the picture, or a new game starts: the next frame
    // goes whole.
    void forget();
    // A key came: the cursor shows at once, as it does while one types.
    void keyCame(double now_ms) {
        pacing.restartBlink(now_ms);
        lastKey_ms = now_ms;
    }
    double lastKeyMs() const { return lastKey_ms; }

private:
    void place(const FramePresenter::Frame& shown);
    void drawMarks();

    FramePresenter presenter;
    ScreenPacing pacing;
    SharpScaler scaler;
    std::vector<uint32_t> picture = std::vector<uint32_t>(static_cast<size_t>(width) * height);
    bool lastHadMarks = false;
    double lastKey_ms = 0;
};
