// The screen as pixels: the graphics framebuffer as it stands, or the text
// console drawn as a VGA draws it, 80x25 cells of 8x16 pixels. A text cell
// shows the character's 8x16 glyph (font_text.cpp) in the cell's foreground
// colour on its background; the cursor is an underline over the cell's two
// bottom rows, in the cell's foreground colour.

#include "machine/screen_image.h"

#include <cstddef>

#include "machine/console.h"
#include "machine/graphics.h"

namespace {

constexpr int cellWidth = 8;
constexpr int cellHeight = 16;
constexpr int cursorTopRow = 14;  // rows 14 and 15 of the cell

void putRgb(ScreenImage& image, int x, int y, uint8_t colour) {
    const uint32_t rgb = vgaPalette()[colour & 15];
    uint8_t* pixel = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    pixel[0] = static_cast<uint8_t>(rgb >> 16);
    pixel[1] = static_cast<uint8_t>(rgb >> 8);
    pixel[2] = static_cast<uint8_t>(rgb);
}

void renderGraphics(ScreenImage& image) {
    image.width = screenWidth;
    image.height = screenHeight;
    image.rgb.resize(static_cast<std::size_t>(screenWidth) * screenHeight * 3);
    const uint8_t* pixels = framebufferPixels();
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) putRgb(image, x, y, pixels[y * screenWidth + x]);
    }
}

void renderText(ScreenImage& image, bool show_cursor) {
    image.width = consoleColumns * cellWidth;
    image.height = consoleRows * cellHeight;
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int row = 1; row <= consoleRows; ++row) {
        for (int column = 1; column <= consoleColumns; ++column) {
            const ConsoleCell cell = consoleCell(column, row);
            const uint8_t* glyph = textCellGlyph(cell.character);
            const bool cursorHere = show_cursor && column == cursorColumn() && row == cursorRow();
            const int left = (column - 1) * cellWidth;
            const int top = (row - 1) * cellHeight;
            for (int y = 0; y < cellHeight; ++y) {
                const uint8_t bits = glyph[y];
                const bool underline = cursorHere && y >= cursorTopRow;
                for (int x = 0; x < cellWidth; ++x) {
                    const bool lit = underline || (bits & (0x80 >> x)) != 0;
                    putRgb(image, left + x, top + y, lit ? (cell.foreground & 15) : (cell.background & 7));
                }
            }
        }
    }
}

}  // namespace

const std::array<uint32_t, 16>& vgaPalette() {
    static const std::array<uint32_t, 16> palette = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return palette;
}

void renderScreen(ScreenImage& image, bool show_cursor) {
    if (inGraphicsMode()) {
        renderGraphics(image);
    } else {
        renderText(image, show_cursor);
    }
}
