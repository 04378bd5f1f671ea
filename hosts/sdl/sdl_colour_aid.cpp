#include "hosts/sdl/sdl_colour_aid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "hosts/sdl/window_settings.h"
#include "machine/graphics.h"

void placeMarks(const std::vector<MarkRect>& marks, const ScaleRect& area, const ScaleRect& clip,
                std::vector<WindowMark>& out) {
    out.clear();
    const double sx = static_cast<double>(area.w) / screenWidth, sy = static_cast<double>(area.h) / screenHeight;
    auto across = [&](int x) { return area.x + static_cast<int>(std::lround(x * sx)); };
    auto down = [&](int y) { return area.y + static_cast<int>(std::lround(y * sy)); };
    const int clip_right = clip.x + clip.w, clip_bottom = clip.y + clip.h;
    for (const MarkRect& m : marks) {
        const int left = std::max(across(m.x), clip.x), right = std::min(across(m.x + m.width), clip_right);
        const int top = std::max(down(m.y), clip.y), bottom = std::min(down(m.y + m.height), clip_bottom);
        if (left >= right || top >= bottom) continue;
        out.push_back({{left, top, right - left, bottom - top}, m.ink});
    }
}

ScaleRect marksChangedRect(const std::vector<MarkRect>& before, const std::vector<MarkRect>& now) {
    if (before == now) return {};
    auto order = [](const MarkRect& a, const MarkRect& b) {
        return std::tie(a.y, a.x, a.width, a.height, a.ink) < std::tie(b.y, b.x, b.width, b.height, b.ink);
    };
    std::vector<MarkRect> a = before, b = now, differing;
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differing), order);
    if (differing.empty()) return {};  // the same marks in another order
    int left = screenWidth, top = screenHeight, right = 0, bottom = 0;
    for (const MarkRect& m : differing) {
        left = std::min(left, m.x);
        top = std::min(top, m.y);
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }
    return {left, top, right - left, bottom - top};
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
    const bool now = enabled;
    std::string error;
    if (!changeWindowSettings(
            settingsPath, [now](WindowSettings& settings) { settings.colourAid = now; }, error)) {
        std::fprintf(stderr, "varnastelle: the colour marks are not kept for the next run: %s\n", error.c_str());
    }
}

const std::vector<MarkRect>& SdlColourAid::marks() {
    if (!laidOut || laidOutRevision != colourAreasRevision()) {
        current = layoutColourMarks(colourAreas());
        laidOutRevision = colourAreasRevision();
        laidOut = true;
    }
    return current;
}

ScaleRect SdlColourAid::changedSinceShown() {
    static const std::vector<MarkRect> none;
    return marksChangedRect(onShow ? onShowMarks : none, marks());
}

void SdlColourAid::shown(bool with_marks) {
    onShow = with_marks;
    if (with_marks) {
        onShowMarks = marks();
    } else {
        onShowMarks.clear();
    }
}
