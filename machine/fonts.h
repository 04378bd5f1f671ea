// The fonts as the machine's drawing code sees them: the stroked font of
// graphics text, and the tables in which the two bitmap fonts of the PC
// character set are drawn (the 8x8 one of graphics text, font_bitmap.cpp, and
// the 8x16 one of the text-mode cells, font_text.cpp). Private to the machine;
// the bitmap glyphs are reached through bitmapGlyph and textCellGlyph in
// graphics.h.
#pragma once

#include <array>
#include <cstddef>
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

// A bitmap font is drawn as rows of '#' (pixel set) and '.' (pixel clear),
// eight columns to a glyph, left to right: glyphs that follow one another in
// the character set stand side by side in a run, one blank between them.
// packGlyphRuns checks and packs such a table when the program is compiled: a
// row of the wrong length, a stray character or a character drawn twice
// stops the build.
template <std::size_t Height>
struct GlyphRun {
    uint8_t first;             // character of the leftmost glyph in the run
    const char* rows[Height];  // row r of every glyph in the run, side by side
};

// Row r of a character's glyph as a byte, bit 7 the leftmost pixel.
template <std::size_t Height>
using GlyphTable = std::array<std::array<uint8_t, Height>, 256>;

// What a character without a drawing shows: a hollow box (right column and
// bottom row clear), so that it is seen on the screen rather than lost.
template <std::size_t Height>
constexpr std::array<uint8_t, Height> hollowBox() {
    std::array<uint8_t, Height> box{};
    for (std::size_t row = 0; row + 1 < Height; ++row) box[row] = row == 0 || row + 2 == Height ? 0xFE : 0x82;
    return box;
}

constexpr std::size_t glyphTextLength(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

// One glyph row of eight '#'/'.' characters as a byte, bit 7 the leftmost.
// Throwing here, during compilation, is how a malformed drawing shows up.
constexpr uint8_t packGlyphRow(const char* row) {
    uint8_t bits = 0;
    for (int column = 0; column < 8; ++column) {
        bits = static_cast<uint8_t>(bits << 1);
        if (row[column] == '#') {
            bits = static_cast<uint8_t>(bits | 1);
        } else if (row[column] != '.') {
            throw "glyph rows hold only '#' and '.'";
        }
    }
    return bits;
}

template <std::size_t Height, std::size_t Runs>
constexpr GlyphTable<Height> packGlyphRuns(const GlyphRun<Height> (&runs)[Runs]) {
    GlyphTable<Height> font{};
    std::array<bool, 256> drawn{};
    for (const GlyphRun<Height>& run : runs) {
        const std::size_t length = glyphTextLength(run.rows[0]);
        if ((length + 1) % 9 != 0) throw "a run's rows are glyphs of 8 columns with one blank between";
        const std::size_t count = (length + 1) / 9;
        if (run.first + count > 256) throw "a run goes past character 255";
        for (const char* row : run.rows) {
            if (glyphTextLength(row) != length) throw "every row of a run has the same length";
        }
        for (std::size_t glyph = 0; glyph < count; ++glyph) {
            const std::size_t character = run.first + glyph;
            if (drawn[character]) throw "a character is drawn twice";
            drawn[character] = true;
            for (std::size_t r = 0; r < Height; ++r) {
                const char* cells = run.rows[r] + glyph * 9;
                if (glyph + 1 < count && cells[8] != ' ') throw "glyphs of a run are one blank apart";
                font[character][r] = packGlyphRow(cells);
            }
        }
    }
    for (std::size_t character = 0; character < 256; ++character) {
        if (!drawn[character]) font[character] = hollowBox<Height>();
    }
    return font;
}
