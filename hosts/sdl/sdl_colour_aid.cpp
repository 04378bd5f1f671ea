/*
 * Turns the colour marks from screen coordinates into window rectangles and holds the switch that
 * says whether they are shown. start settles the switch and the settings path that toggle later
 * writes to, so it comes first. Trouble with the settings file is reported on stderr and does not
 * stop the game.
 */
#include "hosts/sdl/sdl_colour_aid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hosts/sdl/window_settings.h"
#include "machine/graphics.h"

void placeMarks(const std::vector<MarkRect>& marks, const ScaleRect& area, const ScaleRect& clip,
                std::vector<WindowMark>& out) {
    out.clear();
    const double sx = static_cast<double>(area.w) / screenWidth, sy = static_cast<double>(area.h) / screenHeight;
    // Edges are rounded, not widths, so marks that touch on the screen still touch in the window.
    // At a scale of 1.5 with area.x 0, screen edges 2, 3 and 4 fall at 3, 5 and 6.
    auto across = [&](int x) { return area.x + static_cast<int>(std::lround(x * sx)); };
    auto down = [&](int y) { return area.y + static_cast<int>(std::lround(y * sy)); };
    const int clip_right = clip.x + clip.w, clip_bottom = clip.y + clip.h;
    for (const MarkRect& m : marks) {
        const int left = std::max(across(m.x), clip.x), right = std::min(across(m.x + m.width), clip_right);
        const int top = std::max(down(m.y), clip.y), bottom = std::min(down(m.y + m.height), clip_bottom);
        // Nothing of the mark is left inside the clip, or it shrank to no pixels.
        if (left >= right || top >= bottom) continue;
        out.push_back({{left, top, right - left, bottom - top}, m.ink});
    }
}

void SdlColourAid::start(bool forced_on) {
    keepColourAreas(true);  // on or off, F12 may show the marks on a board already drawn
    settingsPath = windowSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("APPDATA"));
    if (forced_on) {
        enabled = true;
        return;
    }
    std::string error;
    enabled = readWindowSettings(settingsPath, error).colourAid;
    if (!error.empty()) std::fprintf(stderr, "varnastelle: the window's settings are not read: %s\n", error.c_str());
}

void SdlColourAid::toggle() {
    enabled = !enabled;
    // The switch has changed already, so it holds for this run even if saving fails.
    const bool now = enabled;
    std::string error;
    if (!changeWindowSettings(
            settingsPath, [now](WindowSettings& settings) { settings.colourAid = now; }, error)) {
        std::fprintf(stderr, "varnastelle: the colour marks are not kept for the next run: %s\n", error.c_str());
    }
}
