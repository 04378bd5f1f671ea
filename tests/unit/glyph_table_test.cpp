// All 256 characters of the PC character set as the screen shows them: a
// 16x16 table in graphics mode with the 8x8 font of graphics text, and one
// in text mode with the 8x16 text cells, each written as a PNG to look at
// (glyph_table_graphics.png, glyph_table_text.png in the test output) and
// checked pixel by pixel against its font. Each table shows every glyph on
// its own, on a blue cell, and again side by side with its neighbours, so
// that lines and blocks that should join can be seen joining. Below the
// tables, frames, blocks and text in the accented letters, Greek and signs.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/native/png_file.h"
#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/graphics.h"
#include "machine/screen_image.h"
#include "unit/test_host.h"

namespace {

// Text in UTF-8 as PC characters.
std::string pcText(const std::string& utf8) {
    std::vector<char32_t> code_points;
    EXPECT_TRUE(decodeUtf8(utf8, code_points)) << utf8;
    std::string text;
    for (char32_t c : code_points) {
        const std::optional<uint8_t> character = unicodeToCp437(c);
        EXPECT_TRUE(character.has_value()) << "U+" << std::hex << static_cast<uint32_t>(c) << " in " << utf8;
        text += static_cast<char>(character.value_or('?'));
    }
    return text;
}

// Frames, blocks and text to look at below the tables (without 7, 8, 10 and
// 13, which the console acts on).
const char* const samples[] = {
    "┌──┬──┐ ╔══╦══╗ ╒══╤══╕ ╓──╥──╖ ░░▒▒▓▓██ ▄▄▀▀ ▌▐ ⌠ ",
    "│  │  │ ║  ║  ║ │  │  │ ║  ║  ║ ░░▒▒▓▓██ ▀▀▄▄ ▐▌ ⌡ ",
    "├──┼──┤ ╠══╬══╣ ╞══╪══╡ ╟──╫──╢ ☺☻♥♦♣♠○♂♀♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂",
    "└──┴──┘ ╚══╩══╝ ╘══╧══╛ ╙──╨──╜ ½ ¼ ±≤≥÷≈°∙·√ⁿ² ≡∩∞ ¢£¥₧ƒ ■",
    "Ça ira: über Köln, mañana à Århus; ¿Qué? ¡Sí! Æsop, æther, Ñandú, Éloïse, Übel",
    "αßΓπΣσµτΦΘΩδφε: ßeta, µ = 3; ª º «gut» ⌐¬ Ö Ü Ä ÿ ù û ò ô ê ë è ï î ì é â ä à å ç",
};

uint32_t rgbAt(const ScreenImage& image, int x, int y) {
    const uint8_t* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

const char hexDigits[] = "0123456789ABCDEF";

TEST(GlyphTable, GraphicsModeWithThe8x8Font) {
    TestHost host;
    initGraphics();
    setColour(15);
    drawTextAt(8, 4, "Code page 437 in graphics text, 8x8 at size 2 and side by side at size 1");
    // The table at size 2: 16x16 pixels a glyph, 20 apart, on blue cells.
    const int left = 40, top = 28, pitch = 20;
    for (int c = 0; c < 256; ++c) {
        const int x = left + (c % 16) * pitch, y = top + (c / 16) * pitch;
        setFillStyle(solidFill, 1);
        fillBar(x, y, x + 15, y + 15);
        setColour(15);
        setTextStyle(bitmapFont, horizontalText, 2);
        drawTextAt(x, y, std::string(1, static_cast<char>(c)));
    }
    setTextStyle(bitmapFont, horizontalText, 1);
    setColour(14);
    for (int i = 0; i < 16; ++i) {
        drawTextAt(left + i * pitch + 4, top - 10, std::string(1, hexDigits[i]));
        drawTextAt(left - 28, top + i * pitch + 4, std::string(1, hexDigits[i]) + "0");
    }
    // The same at size 1, glyphs touching.
    const int packedLeft = 384, packedTop = 28;
    setColour(15);
    for (int row = 0; row < 16; ++row) {
        std::string line;
        for (int column = 0; column < 16; ++column) line += static_cast<char>(row * 16 + column);
        drawTextAt(packedLeft, packedTop + row * 8, line);
    }
    setColour(11);
    int y = 360;
    for (const char* sample : samples) {
        drawTextAt(8, y, pcText(sample));
        y += 8;
    }
    setTextStyle(bitmapFont, horizontalText, 2);
    setColour(10);
    drawTextAt(8, 420, pcText("Größe 2: ½ ± √ ≤ ≥ ÷ ≈ αß ÇüéâäàåçêëèïîìÄÅ"));
    drawTextAt(8, 440, pcText("┌──╥──┐ ╔══╤══╗ ▄▀█▌▐░▒▓ ⌠ ☺☻♥♦♣♠"));
    drawTextAt(8, 456, pcText("╘══╨══╛ ╙──╧──╜ ▀▄█▐▌▓▒░ ⌡ ♂♀♪♫☼⌂"));

    for (int c = 0; c < 256; ++c) {
        const uint8_t* glyph = bitmapGlyph(static_cast<uint8_t>(c));
        const int x = left + (c % 16) * pitch, y0 = top + (c / 16) * pitch;
        const int px = packedLeft + (c % 16) * 8, py = packedTop + (c / 16) * 8;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const bool lit = (glyph[row] & (0x80 >> column)) != 0;
                for (int d = 0; d < 4; ++d)
                    ASSERT_EQ(pixelAt(x + 2 * column + d % 2, y0 + 2 * row + d / 2), lit ? 15 : 1)
                        << "character " << c << " at size 2, row " << row << " column " << column;
                ASSERT_EQ(pixelAt(px + column, py + row), lit ? 15 : 0)
                    << "character " << c << " at size 1, row " << row << " column " << column;
            }
        }
    }

    ScreenImage image;
    renderScreen(image, false);
    std::string error;
    ASSERT_TRUE(writePng(testOutputPath("glyph_table_graphics.png"), image, &error)) << error;
}

TEST(GlyphTable, TextModeWithThe8x16Cells) {
    TestHost host;
    restoreTextMode();
    setTextColour(15);
    writeText("Code page 437 in the 8x16 text cells, each glyph alone and side by side");
    // The table: characters in columns 6, 8, .. 36 on blue, and touching
    // in columns 44-59 on black, rows 4-19.
    const int firstColumn = 6, packedColumn = 44, firstRow = 4;
    setTextColour(14);
    for (int i = 0; i < 16; ++i) {
        moveCursor(static_cast<uint8_t>(firstColumn + 2 * i), static_cast<uint8_t>(firstRow - 1));
        writeChar(static_cast<uint8_t>(hexDigits[i]));
        moveCursor(static_cast<uint8_t>(packedColumn + i), static_cast<uint8_t>(firstRow - 1));
        writeChar(static_cast<uint8_t>(hexDigits[i]));
        moveCursor(2, static_cast<uint8_t>(firstRow + i));
        writeText(std::string(1, hexDigits[i]) + "0");
    }
    // 7, 8, 10 and 13 act on the console rather than print, so their cells
    // are painted into the picture from the font below, in the same colours.
    const auto prints = [](int c) { return c != 7 && c != 8 && c != 10 && c != 13; };
    setTextColour(15);
    for (int c = 0; c < 256; ++c) {
        if (!prints(c)) continue;
        setTextBackground(1);
        moveCursor(static_cast<uint8_t>(firstColumn + 2 * (c % 16)), static_cast<uint8_t>(firstRow + c / 16));
        writeChar(static_cast<uint8_t>(c));
        setTextBackground(0);
        moveCursor(static_cast<uint8_t>(packedColumn + c % 16), static_cast<uint8_t>(firstRow + c / 16));
        writeChar(static_cast<uint8_t>(c));
    }
    setTextBackground(0);
    setTextColour(11);
    int row = 20;
    for (const char* sample : samples) {
        moveCursor(1, static_cast<uint8_t>(row++));
        writeText(pcText(sample).substr(0, 79));
    }
    ScreenImage image;
    renderScreen(image, false);

    const uint32_t white = vgaPalette()[15], blue = vgaPalette()[1], black = vgaPalette()[0];
    const auto paint = [&](int column, int cell_row, int c, uint32_t background) {
        const uint8_t* glyph = textCellGlyph(static_cast<uint8_t>(c));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const uint32_t rgb = (glyph[y] & (0x80 >> x)) ? white : background;
                uint8_t* p =
                    image.rgb.data() +
                    (static_cast<std::size_t>((cell_row - 1) * 16 + y) * image.width + (column - 1) * 8 + x) * 3;
                p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8),
                p[2] = static_cast<uint8_t>(rgb);
            }
        }
    };
    for (int c : {7, 8, 10, 13}) {
        paint(firstColumn + 2 * (c % 16), firstRow + c / 16, c, blue);
        paint(packedColumn + c % 16, firstRow + c / 16, c, black);
    }

    for (int c = 0; c < 256; ++c) {
        const uint8_t* glyph = textCellGlyph(static_cast<uint8_t>(c));
        const int x = (firstColumn - 1 + 2 * (c % 16)) * 8, px = (packedColumn - 1 + c % 16) * 8;
        const int y = (firstRow - 1 + c / 16) * 16;
        for (int r = 0; r < 16; ++r) {
            for (int column = 0; column < 8; ++column) {
                const bool lit = (glyph[r] & (0x80 >> column)) != 0;
                ASSERT_EQ(rgbAt(image, x + column, y + r), lit ? white : blue)
                    << "character " << c << " alone, row " << r << " column " << column;
                ASSERT_EQ(rgbAt(image, px + column, y + r), lit ? white : black)
                    << "character " << c << " side by side, row " << r << " column " << column;
            }
        }
    }
    std::string error;
    ASSERT_TRUE(writePng(testOutputPath("glyph_table_text.png"), image, &error)) << error;
}

}  // namespace
