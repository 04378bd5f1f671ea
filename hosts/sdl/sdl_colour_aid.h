// The colour aid in the window: the marks of hosts/common/colour_aid.h,
// drawn over the picture each time it is presented in graphics mode, at
// the window's own resolution. F12 and --colour-aid switch it; the choice
// is kept in the window's settings file (window_settings.h).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "hosts/common/colour_aid.h"

class SdlColourAid {
public:
    // On as the settings file has it, or on whatever it says when
    // forced_on (--colour-aid; the file is then left alone).
    void start(bool forced_on);
    bool on() const { return enabled; }
    // F12: on or off, and the choice kept for the next run.
    void toggle();

    // The marks standing differ from the ones last drawn (or none were).
    bool marksChanged();
    // The marks over the screen's picture, which fills area of the
    // renderer's output.
    void draw(SDL_Renderer* renderer, const SDL_Rect& area);

private:
    void layOut();

    bool enabled = false;
    std::string settingsPath;
    unsigned long laidOutRevision = 0;
    bool laidOut = false;
    std::vector<MarkRect> marks;  // as the machine's areas stand
    std::vector<MarkRect> drawn;  // as last drawn
    bool drawnAny = false;
    std::vector<SDL_Rect> rects;
};
