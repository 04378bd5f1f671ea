// The graphics device's stroked font, as the drawing code sees it. Private to
// the device (graphics.cpp and font_stroked.cpp); the bitmap font is reached
// through bitmapGlyph in graphics.h.
#pragma once

#include <array>
#include <cstdint>

// A glyph of the small stroked font is a few straight strokes on a grid of
// font units: x from 0 rightwards, y from 0 at the top of the capitals down
// to 8 on the base line and 10 at the bottom of the descenders.
struct StrokeSegment {
    int8_t x1, y1, x2, y2;
};

struct StrokedGlyph {
    std::array<StrokeSegment, 24> segments{};
    int count = 0;    // segments in use
    int advance = 0;  // font units to the next glyph's origin
};

constexpr int strokedBaseLine = 8;
constexpr int strokedDescent = 10;

// Pixels per font unit are size * 3 / 8: at size 5 a capital is 15 pixels
// tall and a descender reaches 19 pixels below the top of the text, so lines
// set 20 pixels apart never touch.
constexpr int strokedScaleNumerator = 3;
constexpr int strokedScaleDenominator = 8;

const StrokedGlyph& strokedGlyph(uint8_t character);
