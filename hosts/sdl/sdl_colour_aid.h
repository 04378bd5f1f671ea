// The colour aid in the window: the marks of hosts/middle/colour_aid.h,
// drawn over the picture as it is presented in graphics mode, at the
// window's own resolution and after the scaler, never into the
// framebuffer. F12 and --colour-aid switch it; the choice is kept in the
// window's settings file (window_settings.h).
//
// The window's pixels last from one frame to the next and only the changed
// part of the picture is drawn anew (sdl_present.cpp), so a frame redraws
// the marks inside that part, and the part takes in every mark that came
// or went since the frame before (hosts/middle/frame_presenter.h): none is
// lost, none is left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/middle/colour_aid.h"
#include "hosts/middle/sharp_scaler.h"

// A mark's rectangle in the window's pixels, and its ink (0 or 15).
struct WindowMark {
    ScaleRect rect;
    uint8_t ink = 0;
};

// The marks' rectangles in the window's pixels, where the 640x480 screen
// fills `area` of the window: each edge at the window pixel nearest to
// where the screen's pixel edge falls, so the marks are sharp and the same
// at every size, whole factors or not. Only the parts inside `clip` (in the
// window's pixels) go to out, which is cleared first.
void placeMarks(const std::vector<MarkRect>& marks, const ScaleRect& area, const ScaleRect& clip,
                std::vector<WindowMark>& out);

class SdlColourAid {
public:
    // On as the settings file has it, or on whatever it says when
    // forced_on (--colour-aid; the file is then left alone). Before the
    // game draws: from then on the machine keeps the areas marked.
    void start(bool forced_on);
    bool on() const { return enabled; }
    // F12: on or off, and the choice kept for the next run.
    void toggle();

private:
    bool enabled = false;
    std::string settingsPath;
};
