/*
 * Turns coloured screen areas into small filled rectangles that spell each colour's hex digit, and
 * finds which part of the screen to redraw when such a list changes. For each area a place and dot
 * size are chosen first, then the glyph is split into runs of dots. Areas count in drawing order,
 * since a later one may hide an earlier one's mark.
 */
#include "hosts/middle/colour_aid.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "machine/screen_image.h"

namespace {

// The glyphs of the digits and capitals stand in the upper left 7x7 dots of
// their 8x8 cells.
constexpr int glyphDots = 7;

// Corners are inclusive: a box 7 pixels wide from x 10 ends at 16, and boxes sharing a single
// pixel overlap.
struct Box {
    int x1, y1, x2, y2;
    bool overlaps(const ColourArea& a) const { return x1 <= a.x2 && x2 >= a.x1 && y1 <= a.y2 && y2 >= a.y1; }
    bool inside(const ColourArea& a) const { return x1 >= a.x1 && x2 <= a.x2 && y1 >= a.y1 && y2 <= a.y2; }
};

bool coveredByLater(const Box& box, const std::vector<ColourArea>& areas, size_t index) {
    for (size_t later = index + 1; later < areas.size(); ++later)
        if (box.overlaps(areas[later])) return true;
    return false;
}

// The glyph's dots as rectangles: one for each run of set dots in a row.
void addGlyph(std::vector<MarkRect>& out, int colour, int left, int top, int dot) {
    const uint8_t* rows = bitmapGlyph(static_cast<uint8_t>(colourMarkSymbol(colour)));
    const uint8_t ink = colourMarkInk(colour);
    for (int row = 0; row < glyphDots; ++row) {
        for (int column = 0; column < 8;) {
            if ((rows[row] & (0x80 >> column)) == 0) {
                ++column;
                continue;
            }
            // A row byte of 0x3C has dots 2 to 5 set: with left 100 and dot 2 that is one
            // rectangle at x 104, 8 wide.
            const int start = column;
            while (column < 8 && (rows[row] & (0x80 >> column)) != 0) ++column;
            out.push_back({left + start * dot, top + row * dot, (column - start) * dot, dot, ink});
        }
    }
}

}  // namespace

char colourMarkSymbol(int colour) { return "0123456789ABCDEF"[colour & 15]; }

int colourGrey(int colour) {
    const uint32_t rgb = vgaPalette()[static_cast<size_t>(colour & 15)];
    const int r = static_cast<int>(rgb >> 16 & 255), g = static_cast<int>(rgb >> 8 & 255),
              b = static_cast<int>(rgb & 255);
    // The weights add up to 1000 and the 500 rounds to nearest: pure red at 255 gives (76245 +
    // 500) / 1000 = 76.
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

uint8_t colourMarkInk(int colour) { return colourGrey(colour) >= 128 ? 0 : 15; }

std::vector<MarkRect> layoutColourMarks(const std::vector<ColourArea>& areas) {
    std::vector<MarkRect> marks;
    for (size_t i = 0; i < areas.size(); ++i) {
        const ColourArea& a = areas[i];
        const int width = a.x2 - a.x1 + 1, height = a.y2 - a.y1 + 1;
        // Two pixels a dot where the glyph leaves two pixels free all round.
        const int dot = width >= 2 * glyphDots + 4 && height >= 2 * glyphDots + 4 ? 2 : 1;
        const int size = glyphDots * dot;
        // An area 18 pixels square takes two-pixel dots, a 14-pixel glyph and a margin of 2; at 17
        // wide it drops to one-pixel dots. Below 7 pixels either way there is no mark.
        if (width < size || height < size) continue;
        const int left = a.x1 + (width - size) / 2, top = a.y1 + (height - size) / 2;
        const Box centred{left, top, left + size - 1, top + size - 1};
        if (!coveredByLater(centred, areas, i)) {
            addGlyph(marks, a.colour, centred.x1, centred.y1, dot);
            continue;
        }
        // One pixel in from the corner, clear of the outline's corner squares.
        const Box corner{a.x1 + 1, a.y1 + 1, a.x1 + glyphDots, a.y1 + glyphDots};
        // An area exactly 7 pixels wide or high passes the size test above, yet this box, set one
        // pixel in, would stick out by one.
        if (corner.inside(a) && !coveredByLater(corner, areas, i)) addGlyph(marks, a.colour, corner.x1, corner.y1, 1);
    }
    return marks;
}

PixelRect marksChangedRect(const std::vector<MarkRect>& before, const std::vector<MarkRect>& now) {
    if (before == now) return {};
    // Compares every field, so two marks tie only when they are equal; the set difference needs
    // both lists sorted by this same order.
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
        // Right and bottom are one past the last pixel, so the subtraction below gives sizes
        // without adding 1.
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }
    return {left, top, right - left, bottom - top};
}
