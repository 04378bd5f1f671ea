// The graphics device: one 640x480 framebuffer of colour numbers, the
// drawing state (colour, fill, text style, current position) and the
// operations the game draws with. The framebuffer is the visible screen.
//
// Choices of this device, kept on purpose:
// - Colour numbers outside 0..15 draw with their low four bits (colour & 15),
//   as the 16-colour adapter only ever saw those bits: 16 draws black, -1 and
//   255 white.
// - Every operation is clipped to the screen, whatever its coordinates; the
//   arithmetic is done in 64 bits (128 for the line slope), so even
//   coordinates near the ends of int neither overflow nor take long.
// - Bars and rectangles take their corners in any order.
// - Fill pattern 9 (interleave) is an 8x8 pattern anchored to the screen,
//   rows alternately 0xAA and 0x55 (bit 7 the leftmost pixel): a checkerboard
//   whose set pixels, those with x + y even, take the fill colour and whose
//   clear pixels are black. Pattern 0 (empty fill) fills with black; every
//   other pattern number fills solid.
// - Text direction is always horizontal: the game writes only that way.
// - A named colour area (graphics.h) is forgotten as soon as a pixel inside
//   it is painted, whatever the colour: it describes what the screen shows.
// - Font 2 is the small stroked font; every other font number gives the 8x8
//   bitmap font. Sizes run 1 to 10: 0 and below act as 1, above 10 as 10.
//   The bitmap font scales by whole pixels (size 2 gives 16x16 cells).

#include "machine/graphics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "machine/console.h"
#include "machine/fonts.h"
#include "machine/machine.h"

namespace {

__extension__ typedef __int128 Wide;  // for the products of the line slope

constexpr int largestTextSize = 10;

constexpr std::array<uint8_t, 8> interleavePattern = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// Eight pixels in a row, leftmost first.
using EightPixels = std::array<uint8_t, 8>;

// For each row of bits (bit 7 the leftmost pixel), the pixels it sets as
// 0xFF and the others as 0: glyph rows and pattern rows are laid on the
// framebuffer through these masks eight pixels at a time.
constexpr std::array<EightPixels, 256> bitMasks = [] {
    std::array<EightPixels, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int column = 0; column < 8; ++column) masks[bits][column] = (bits & (0x80 >> column)) != 0 ? 0xFF : 0;
    return masks;
}();

uint64_t asWord(const EightPixels& pixels) {
    uint64_t word = 0;
    std::memcpy(&word, pixels.data(), sizeof word);
    return word;
}

struct Device {
    std::array<uint8_t, screenWidth * screenHeight> frame{};
    bool graphics = false;
    uint8_t colour = 15;
    int fillPattern = solidFill;
    uint8_t fillColour = 15;
    int font = bitmapFont;
    int textSize = 1;
    int64_t positionX = 0;
    int64_t positionY = 0;
    // The rows that may hold pixels other than black: every other row is
    // black, so clearing the screen need only clear these.
    int64_t drawnTop = screenHeight;
    int64_t drawnBottom = -1;
};

Device device;
ColourAreaIndex namedAreas;
// While off the index stays empty, and an empty index turns every paint
// away at its first comparison (ColourAreaIndex::mayTouch).
bool keepingAreas = false;

uint8_t colourNumber(int colour) { return static_cast<uint8_t>(colour & 15); }

void setDefaults() {
    device.colour = 15;
    device.fillPattern = solidFill;
    device.fillColour = 15;
    device.font = bitmapFont;
    device.textSize = 1;
    device.positionX = 0;
    device.positionY = 0;
}

void markRowsDrawn(int64_t top, int64_t bottom) {
    device.drawnTop = std::min(device.drawnTop, top);
    device.drawnBottom = std::max(device.drawnBottom, bottom);
}

void blackScreen() {
    if (device.drawnTop <= device.drawnBottom) {
        std::fill(device.frame.begin() + device.drawnTop * screenWidth,
                  device.frame.begin() + (device.drawnBottom + 1) * screenWidth, uint8_t{0});
    }
    device.drawnTop = screenHeight;
    device.drawnBottom = -1;
    namedAreas.clear();
}

bool onScreen(int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < screenWidth && y < screenHeight; }

// Inlined into putPixel and the line's loop: the board's corner pixels are
// a thousand calls a redraw.
[[gnu::always_inline]] inline void plot(int64_t x, int64_t y, uint8_t colour) {
    if (!onScreen(x, y)) return;
    device.frame[static_cast<std::size_t>(y * screenWidth + x)] = colour;
    markRowsDrawn(y, y);
    namedAreas.forgetIn(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x), static_cast<int>(y));
}

// The clipped span of x1..x2 (in order) on an axis of the given length;
// false when nothing of it is on the screen.
bool clipSpan(int64_t& low, int64_t& high, int64_t length) {
    if (low > high) std::swap(low, high);
    if (high < 0 || low >= length) return false;
    low = std::max<int64_t>(low, 0);
    high = std::min<int64_t>(high, length - 1);
    return true;
}

// The pixels of a box on the screen (corners in order) in one colour.
[[gnu::always_inline]] inline void paintBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    // On the screen, so the pixel loops count in unsigned numbers.
    const auto rows = static_cast<size_t>(y2 - y1 + 1);
    const auto width = static_cast<size_t>(x2 - x1 + 1);
    uint8_t* pixel = device.frame.data() + static_cast<size_t>(y1) * screenWidth + static_cast<size_t>(x1);
    if (width == 1) {
        // A column, such as the side of a rectangle: one pixel a row.
        for (size_t y = 0; y < rows; ++y, pixel += screenWidth) *pixel = colour;
        return;
    }
    if (width >= 8 && width <= 64) {
        // A short row, such as a board cell's: eight pixels a store, the
        // last store ending at the row's end.
        const uint64_t colourWord = 0x0101010101010101ull * colour;
        for (size_t y = 0; y < rows; ++y, pixel += screenWidth) {
            for (size_t x = 0; x + 8 < width; x += 8) std::memcpy(pixel + x, &colourWord, sizeof colourWord);
            std::memcpy(pixel + width - 8, &colourWord, sizeof colourWord);
        }
        return;
    }
    for (size_t y = 0; y < rows; ++y, pixel += screenWidth) std::fill(pixel, pixel + width, colour);
}

// paintBox over areas that may stand there, which it forgets. Apart from
// fillArea, so that a fill with no area near (every fill where none are
// kept) runs no call that would make it save registers.
[[gnu::noinline]] bool paintBoxOverAreas(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    namedAreas.forgetIn(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
    paintBox(x1, y1, x2, y2, colour);
    return true;
}

// Every pixel of the rectangle (corners in any order) in one colour.
bool fillArea(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    if (!clipSpan(x1, x2, screenWidth) || !clipSpan(y1, y2, screenHeight)) return false;
    markRowsDrawn(y1, y2);
    if (namedAreas.mayTouch(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)))
        return paintBoxOverAreas(x1, y1, x2, y2, colour);
    paintBox(x1, y1, x2, y2, colour);
    return true;
}

// The pixels of a line from one end to the other, both included: along the
// longer axis one pixel per step, across it the nearest pixel to the true
// line, halves rounded away from the end with the smaller coordinate
// (Bresenham's line, written so that it can start anywhere along the line).
// The ends are put in order first, so a line drawn backwards has the same
// pixels. Only the steps that land on the screen are visited.
bool plotLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    const bool steep = (y2 > y1 ? y2 - y1 : y1 - y2) > (x2 > x1 ? x2 - x1 : x1 - x2);
    // Work with a the longer axis and b the other.
    int64_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
    int64_t a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int64_t aLength = steep ? screenHeight : screenWidth;
    const int64_t da = a2 - a1;                      // >= 0
    const int64_t db = b2 > b1 ? b2 - b1 : b1 - b2;  // <= da
    const int64_t bStep = b2 >= b1 ? 1 : -1;
    const int64_t firstStep = std::max<int64_t>(0, -a1);
    const int64_t lastStep = std::min<int64_t>(da, aLength - 1 - a1);
    bool drawn = false;
    for (int64_t step = firstStep; step <= lastStep; ++step) {
        const int64_t across = da == 0 ? 0 : static_cast<int64_t>((Wide{2} * step * db + da) / (Wide{2} * da));
        const int64_t a = a1 + step;
        const int64_t b = b1 + bStep * across;
        const int64_t x = steep ? b : a;
        const int64_t y = steep ? a : b;
        if (onScreen(x, y)) {
            plot(x, y, colour);
            drawn = true;
        }
    }
    return drawn;
}

int64_t scaledUnits(int units, int size) {
    // Rounded to the nearest pixel; font units are never negative here.
    const int64_t numerator = int64_t{units} * size * strokedScaleNumerator;
    return (2 * numerator + strokedScaleDenominator) / (2 * strokedScaleDenominator);
}

// Draws the text with the top-left of its first cell at (x, y) and gives its
// width in pixels; sets changed when a pixel was painted.
int64_t paintText(int64_t x, int64_t y, const std::string& text, bool& changed) {
    const int size = device.textSize;
    int64_t penX = x;
    if (device.font == strokedFont) {
        for (unsigned char character : text) {
            const StrokedGlyph& glyph = strokedGlyph(character);
            for (int i = 0; i < glyph.count; ++i) {
                const StrokeSegment& s = glyph.segments[static_cast<std::size_t>(i)];
                changed |= plotLine(penX + scaledUnits(s.x1, size), y + scaledUnits(s.y1, size),
                                    penX + scaledUnits(s.x2, size), y + scaledUnits(s.y2, size), device.colour);
            }
            penX += scaledUnits(glyph.advance, size);
        }
        return penX - x;
    }
    const int64_t cell = int64_t{8} * size;
    const auto length = static_cast<int64_t>(text.size());
    if (size == 1 && x >= 0 && y >= 0 && y + 8 <= screenHeight && x <= screenWidth - 8 * length) {
        // The common case, the whole text at size 1 on the screen: each
        // glyph row is laid on its eight pixels at once.
        const uint64_t colourWord = 0x0101010101010101ull * device.colour;  // the colour in all eight bytes
        if (length > 0) markRowsDrawn(y, y + 7);
        uint8_t* cellPixels = device.frame.data() + static_cast<size_t>(y) * screenWidth + static_cast<size_t>(x);
        int left = static_cast<int>(x);  // the glyph's first column
        for (unsigned char character : text) {
            const uint8_t* rows = bitmapGlyph(character);
            uint8_t* pixels = cellPixels;
            for (int row = 0; row < 8; ++row, pixels += screenWidth) {
                const uint64_t mask = asWord(bitMasks[rows[row]]);
                uint64_t eight = 0;
                std::memcpy(&eight, pixels, sizeof eight);
                eight = (eight & ~mask) | (colourWord & mask);
                std::memcpy(pixels, &eight, sizeof eight);
                changed |= mask != 0;
            }
            // The named areas under the glyph's pixels (not its blank ones).
            if (namedAreas.mayTouch(left, static_cast<int>(y), left + 7, static_cast<int>(y) + 7)) {
                for (int row = 0; row < 8; ++row) {
                    for (int column = 0; column < 8; ++column) {
                        if ((rows[row] & (0x80 >> column)) == 0) continue;
                        const int px = left + column, py = static_cast<int>(y) + row;
                        namedAreas.forgetIn(px, py, px, py);
                    }
                }
            }
            cellPixels += 8;
            left += 8;
        }
        return 8 * length;
    }
    for (unsigned char character : text) {
        const bool visible = penX < screenWidth && penX + cell > 0 && y < screenHeight && y + cell > 0;
        if (visible) {
            const uint8_t* rows = bitmapGlyph(character);
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if ((rows[row] & (0x80 >> column)) == 0) continue;
                    const int64_t left = penX + int64_t{column} * size;
                    const int64_t top = y + int64_t{row} * size;
                    changed |= fillArea(left, top, left + size - 1, top + size - 1, device.colour);
                }
            }
        }
        penX += cell;
    }
    return penX - x;
}

}  // namespace

int initGraphics() {
    setGraphicsMode(vgaHighMode);
    return vgaHighMode;
}

// The device has one mode; whatever number is passed, 640x480 in 16 colours
// is what the game gets back.
void setGraphicsMode(int) {
    device.graphics = true;
    blackScreen();
    setDefaults();
    markScreenChanged();
}

void restoreTextMode() {
    device.graphics = false;
    blackScreen();
    clearConsole();
    markScreenChanged();
}

bool inGraphicsMode() { return device.graphics; }

void clearScreen() {
    blackScreen();
    device.positionX = 0;
    device.positionY = 0;
    markScreenChanged();
}

// The viewport is always the whole screen.
void clearViewport() { clearScreen(); }

void setColour(int colour) { device.colour = colourNumber(colour); }

void setFillStyle(int pattern, int colour) {
    device.fillPattern = pattern;
    device.fillColour = colourNumber(colour);
}

void fillBar(int x1, int y1, int x2, int y2) {
    if (device.fillPattern != interleaveFill) {
        const uint8_t colour = device.fillPattern == 0 ? 0 : device.fillColour;
        if (fillArea(x1, y1, x2, y2, colour)) markScreenChanged();
        return;
    }
    int64_t left = x1, right = x2, top = y1, bottom = y2;
    if (!clipSpan(left, right, screenWidth) || !clipSpan(top, bottom, screenHeight)) return;
    const uint8_t colour = device.fillColour;
    const uint64_t colourWord = 0x0101010101010101ull * colour;  // the colour in all eight bytes
    markRowsDrawn(top, bottom);
    // On the screen now, so the pixel loops count in unsigned indices.
    const auto first = static_cast<size_t>(left), last = static_cast<size_t>(right);
    uint8_t* row = device.frame.data() + static_cast<size_t>(top) * screenWidth;
    for (auto y = static_cast<size_t>(top); y <= static_cast<size_t>(bottom); ++y, row += screenWidth) {
        // The pattern's row: the set bits in the fill colour, the others
        // black; whole groups of eight pixels (x & 7 = 0..7) at once.
        const EightPixels& mask = bitMasks[interleavePattern[y & 7]];
        const uint64_t word = asWord(mask) & colourWord;
        size_t x = first;
        for (; x <= last && (x & 7) != 0; ++x) row[x] = mask[x & 7] & colour;
        for (; x + 7 <= last; x += 8) std::memcpy(row + x, &word, sizeof word);
        for (; x <= last; ++x) row[x] = mask[x & 7] & colour;
    }
    namedAreas.forgetIn(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                        static_cast<int>(bottom));
    markScreenChanged();
}

void drawRectangle(int x1, int y1, int x2, int y2) {
    bool changed = false;
    changed |= fillArea(x1, y1, x2, y1, device.colour);
    changed |= fillArea(x1, y2, x2, y2, device.colour);
    changed |= fillArea(x1, y1, x1, y2, device.colour);
    changed |= fillArea(x2, y1, x2, y2, device.colour);
    if (changed) markScreenChanged();
}

void drawLine(int x1, int y1, int x2, int y2) {
    if (plotLine(x1, y1, x2, y2, device.colour)) markScreenChanged();
}

void putPixel(int x, int y, int colour) {
    if (!onScreen(x, y)) return;
    plot(x, y, colourNumber(colour));
    markScreenChanged();
}

void drawTextAt(int x, int y, const std::string& text) {
    bool changed = false;
    paintText(x, y, text, changed);
    if (changed) markScreenChanged();
}

void drawText(const std::string& text) {
    bool changed = false;
    device.positionX += paintText(device.positionX, device.positionY, text, changed);
    if (changed) markScreenChanged();
}

void setTextStyle(int font, int, int size) {
    device.font = font == strokedFont ? strokedFont : bitmapFont;
    device.textSize = std::clamp(size, 1, largestTextSize);
}

void nameColourArea(int x1, int y1, int x2, int y2, int colour) {
    if (!keepingAreas) return;
    int64_t left = x1, right = x2, top = y1, bottom = y2;
    if (!clipSpan(left, right, screenWidth) || !clipSpan(top, bottom, screenHeight)) return;
    ColourArea area;
    area.x1 = static_cast<int>(left);
    area.y1 = static_cast<int>(top);
    area.x2 = static_cast<int>(right);
    area.y2 = static_cast<int>(bottom);
    area.colour = colourNumber(colour);
    namedAreas.add(area);
}

const std::vector<ColourArea>& colourAreas() { return namedAreas.areas(); }

unsigned long colourAreasRevision() { return namedAreas.revision(); }

void keepColourAreas(bool keep) {
    keepingAreas = keep;
    if (!keep) namedAreas.clear();
}

bool colourAreasKept() { return keepingAreas; }

const uint8_t* framebufferPixels() { return device.frame.data(); }

int pixelAt(int x, int y) {
    if (!onScreen(x, y)) return -1;
    return device.frame[static_cast<std::size_t>(y * screenWidth + x)];
}

void resetGraphicsDevice() {
    device.graphics = false;
    blackScreen();
    setDefaults();
    markScreenChanged();
}
