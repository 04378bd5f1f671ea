// Scaling the screen to a host's 4:3 area (the window's, the core's), crisply: the picture is
// enlarged by whole factors (each pixel a block of equal pixels), then the
// one smooth step to the area's exact size weighs each enlarged pixel by how
// much of a window pixel it covers. A window pixel then shows one screen
// pixel, or, where two screen pixels meet inside it, a blend of those two;
// so a boundary between two rows (or columns) of the screen blurs into one
// window row (or column) at most, and everything else keeps the screen's
// own colours. Pure: pixels are 32-bit 0x00RRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/middle/pixel_rect.h"

// The source's rectangles and the area's are the screen's and the window's
// pixels, as the middle end gives them.
using ScaleRect = PixelRect;

class SharpScaler {
public:
    // A source of source_w x source_h pixels into an area of area_w x
    // area_h, enlarged by the whole factors first: those of the layout rule
    // (hosts/middle/screen_layout.h), the same factor both ways for the
    // graphics screen, each direction its own for the text screen (whose
    // pixels are taller than wide in 4:3).
    void configure(int source_w, int source_h, int area_w, int area_h, int enlarge_x, int enlarge_y);
    bool configuredFor(int source_w, int source_h, int area_w, int area_h, int enlarge_x, int enlarge_y) const;

    int areaWidth() const { return static_cast<int>(columns.size()); }
    int areaHeight() const { return static_cast<int>(rows.size()); }
    int factorX() const { return factor_x; }
    int factorY() const { return factor_y; }

    // The area's pixels that show any of the source's pixels in the rect.
    ScaleRect areaCovering(const ScaleRect& source_rect) const;

    // Draws the area's pixels of area_rect from the source (source_pitch
    // pixels a row); dest is where area_rect's top-left pixel goes, with
    // dest_pitch pixels a row.
    void scale(const uint32_t* source, std::ptrdiff_t source_pitch, const ScaleRect& area_rect, uint32_t* dest,
               std::ptrdiff_t dest_pitch) const;

private:
    // One window pixel along one direction: the source pixel it shows and,
    // when two meet in it, the second and its weight out of 256.
    struct Tap {
        uint16_t first = 0;
        uint16_t second = 0;
        uint16_t weight = 0;  // 0: the first alone
        bool operator==(const Tap&) const = default;
    };
    static std::vector<Tap> taps(int source, int factor, int area);
    static void span(const std::vector<Tap>& axis, int first, int end, int& out_first, int& out_end);

    int source_width = 0, source_height = 0;
    int factor_x = 1, factor_y = 1;
    std::vector<Tap> columns, rows;
};
