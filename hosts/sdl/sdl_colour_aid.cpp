#include "hosts/sdl/sdl_colour_aid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hosts/sdl/window_settings.h"
#include "machine/graphics.h"
#include "machine/screen_image.h"

void SdlColourAid::start(bool forced_on) {
    settingsPath = windowSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    enabled = forced_on || readWindowSettings(settingsPath).colourAid;
}

void SdlColourAid::toggle() {
    enabled = !enabled;
    drawnAny = false;
    WindowSettings settings = readWindowSettings(settingsPath);
    settings.colourAid = enabled;
    std::string error;
    if (!writeWindowSettings(settingsPath, settings, error)) {
        std::fprintf(stderr, "varnastelle: the colour marks are not kept for the next run: %s\n", error.c_str());
    }
}

void SdlColourAid::layOut() {
    if (laidOut && laidOutRevision == colourAreasRevision()) return;
    marks = layoutColourMarks(colourAreas());
    laidOutRevision = colourAreasRevision();
    laidOut = true;
}

bool SdlColourAid::marksChanged() {
    layOut();
    return !drawnAny || marks != drawn;
}

void SdlColourAid::draw(SDL_Renderer* renderer, const SDL_Rect& area) {
    layOut();
    drawn = marks;
    drawnAny = true;
    // The marks' edges fall on whole pixels of the window, so that at any
    // size their dots are even and sharp.
    const double sx = static_cast<double>(area.w) / screenWidth, sy = static_cast<double>(area.h) / screenHeight;
    auto across = [&](int x) { return area.x + static_cast<int>(std::lround(x * sx)); };
    auto down = [&](int y) { return area.y + static_cast<int>(std::lround(y * sy)); };
    for (const uint8_t ink : {uint8_t{0}, uint8_t{15}}) {
        rects.clear();
        for (const MarkRect& m : marks) {
            if (m.ink != ink) continue;
            const int x = across(m.x), y = down(m.y);
            rects.push_back({x, y, across(m.x + m.width) - x, down(m.y + m.height) - y});
        }
        if (rects.empty()) continue;
        const uint32_t rgb = vgaPalette()[ink];
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                               static_cast<Uint8>(rgb), 255);
        SDL_RenderFillRects(renderer, rects.data(), static_cast<int>(rects.size()));
    }
}
