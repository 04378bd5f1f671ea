// Turning the screen into pixels: the framebuffer through the palette, the
// text console in 8x16 cells with its cursor, and PNG files of both.

#include "machine/screen_image.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/native/png_file.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "unit/test_host.h"

namespace {

// Packs a pixel as 0xRRGGBB, the form of the expected values below. Rows follow each other without
// padding, three bytes a pixel: (639, 479) in a 640 wide image starts at byte (479 * 640 + 639) *
// 3 = 921597, the last pixel of 921600 bytes. The caller keeps x and y inside the image.
uint32_t rgbAt(const ScreenImage& image, int x, int y) {
    const uint8_t* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

TEST(ScreenImage, GraphicsModeShowsTheFramebufferInTheStandardColours) {
    TestHost host;
    initGraphics();
    // One pixel per colour number, side by side in row 7, so x is also the index into the expected
    // colours.
    for (int colour = 0; colour < 16; ++colour) putPixel(colour, 7, colour);
    ScreenImage image;
    renderScreen(image, true);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    // Asserted rather than expected, since rgbAt would read outside the buffer if the size were
    // wrong.
    ASSERT_EQ(image.rgb.size(), 640u * 480 * 3);
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(rgbAt(image, colour, 7), expected[colour]) << colour;
        EXPECT_EQ(vgaPalette()[static_cast<std::size_t>(colour)], expected[colour]);
    }
    // The far corner was never drawn on and shows colour 0.
    EXPECT_EQ(rgbAt(image, 639, 479), 0u);
}

TEST(ScreenImage, TextModeShowsEachCellsGlyphInItsColours) {
    TestHost host;
    restoreTextMode();
    setTextColour(14);
    setTextBackground(1);
    // Column first, then row, both from 1: (3, 2) is the cell whose top-left pixel is (16, 16),
    // where the loops below start.
    moveCursor(3, 2);
    writeText("A\xDB\x82");
    ScreenImage image;
    renderScreen(image, false);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    for (int cell = 0; cell < 3; ++cell) {
        // The cast matters for characters above 127: where char is signed, 0xDB would otherwise be
        // negative. Bit 0x80 of a glyph row is its leftmost pixel.
        const uint8_t* glyph = textCellGlyph(static_cast<uint8_t>(std::string("A\xDB\x82")[cell]));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool lit = (glyph[y] & (0x80 >> x)) != 0;
                ASSERT_EQ(rgbAt(image, 16 + 8 * cell + x, 16 + y), lit ? 0xFFFF55u : 0x0000AAu)
                    << "cell " << cell << " " << x << "," << y;
            }
        }
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(rgbAt(image, 24 + x, 16 + y), 0xFFFF55u);  // the full block fills its cell
    // A cell never written: blank, light grey on black.
    EXPECT_EQ(rgbAt(image, 0, 0), 0u);
    EXPECT_EQ(rgbAt(image, 639, 399), 0u);
}

// Frames of box-drawing characters, as the text screens draw them, join up
// without a gap: wherever a line leaves a cell, the neighbouring cell takes
// it on at the same pixels; and the half blocks fill exactly their halves.
TEST(ScreenImage, BoxLinesAndBlocksJoinAcrossTheTextCells) {
    TestHost host;
    restoreTextMode();
    setTextColour(15);
    setTextBackground(1);
    const char* frames[4][4] = {
        {"\xDA\xC4\xC2\xC4\xBF", "\xB3 \xB3 \xB3", "\xC3\xC4\xC5\xC4\xB4", "\xC0\xC4\xC1\xC4\xD9"},  // single
        {"\xC9\xCD\xCB\xCD\xBB", "\xBA \xBA \xBA", "\xCC\xCD\xCE\xCD\xB9", "\xC8\xCD\xCA\xCD\xBC"},  // double
        {"\xD5\xCD\xD1\xCD\xB8", "\xB3 \xB3 \xB3", "\xC6\xCD\xD8\xCD\xB5", "\xD4\xCD\xCF\xCD\xBE"},  // double across
        {"\xD6\xC4\xD2\xC4\xB7", "\xBA \xBA \xBA", "\xC7\xC4\xD7\xC4\xB6", "\xD3\xC4\xD0\xC4\xBD"},  // double upright
    };
    for (int frame = 0; frame < 4; ++frame) {
        for (int line = 0; line < 4; ++line) {
            // Each frame is 5 cells wide and starts 8 columns after the one before, at columns 2,
            // 10, 18 and 26, which leaves 3 blank cells between frames.
            moveCursor(static_cast<uint8_t>(2 + 8 * frame), static_cast<uint8_t>(2 + line));
            writeText(frames[frame][line]);
        }
    }
    moveCursor(2, 8);
    writeText("\xDF\xDC\xDB\xDD\xDE\xDF");
    ScreenImage image;
    renderScreen(image, false);
    const uint32_t ink = 0xFFFFFF, paper = 0x0000AA;
    for (int frame = 0; frame < 4; ++frame) {
        const int left = (1 + 8 * frame) * 8, top = 16;  // the frame's top-left pixel
        int crossings = 0;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 5; ++column) {
                const int x = left + 8 * column, y = top + 16 * row;
                if (column < 4) {  // the edge shared with the cell to the right
                    for (int dy = 0; dy < 16; ++dy) {
                        ASSERT_EQ(rgbAt(image, x + 7, y + dy), rgbAt(image, x + 8, y + dy))
                            << "frame " << frame << " cell " << column << "," << row << " right edge, row " << dy;
                        // Two blank edges also match each other, so the ink is counted as well:
                        // the total checked below fails if the font draws no line at all.
                        crossings += rgbAt(image, x + 7, y + dy) == ink;
                    }
                }
                if (row < 3) {  // the edge shared with the cell below
                    for (int dx = 0; dx < 8; ++dx) {
                        ASSERT_EQ(rgbAt(image, x + dx, y + 15), rgbAt(image, x + dx, y + 16))
                            << "frame " << frame << " cell " << column << "," << row << " bottom edge, column " << dx;
                        crossings += rgbAt(image, x + dx, y + 15) == ink;
                    }
                }
            }
        }
        // Lines across: 3 rows of 4 edges, 2 pixel rows each (single) or
        // 4 (double); upright ones: 3 columns of 3 edges, 2 pixels each
        // (columns 3-4 single, 2 and 5 double).
        const int across = frame == 1 || frame == 2 ? 4 : 2;
        // This gives 24 + 18 = 42 for the single and double upright frames, and 48 + 18 = 66 for
        // the two with double lines across.
        EXPECT_EQ(crossings, 3 * 4 * across + 3 * 3 * 2) << "frame " << frame;
        // No line leaves the frame at its outer edges.
        for (int y = top; y < top + 64; ++y) {
            EXPECT_EQ(rgbAt(image, left, y), paper) << "frame " << frame << " left edge, y " << y;
            // 39 is the last pixel column of 5 cells of 8 pixels; 63, used below, is the last
            // pixel row of 4 cells of 16.
            EXPECT_EQ(rgbAt(image, left + 39, y), paper) << "frame " << frame << " right edge, y " << y;
        }
        for (int x = left; x < left + 40; ++x) {
            EXPECT_EQ(rgbAt(image, x, top), paper) << "frame " << frame << " top edge, x " << x;
            EXPECT_EQ(rgbAt(image, x, top + 63), paper) << "frame " << frame << " bottom edge, x " << x;
        }
    }
    // The blocks of row 8: upper half, lower half, full, left half, right
    // half, upper half.
    const int top = 7 * 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Reads the same pixel of any of the six cells. The blocks start in column 2, hence
            // the 8 pixels on the left.
            const auto at = [&](int cell) { return rgbAt(image, 8 + 8 * cell + x, top + y); };
            EXPECT_EQ(at(0), y < 8 ? ink : paper) << x << "," << y;
            EXPECT_EQ(at(1), y >= 8 ? ink : paper) << x << "," << y;
            EXPECT_EQ(at(2), ink) << x << "," << y;
            EXPECT_EQ(at(3), x < 4 ? ink : paper) << x << "," << y;
            EXPECT_EQ(at(4), x >= 4 ? ink : paper) << x << "," << y;
        }
    }
}

TEST(ScreenImage, CursorIsAnUnderlineInTheCellsForeground) {
    TestHost host;
    restoreTextMode();
    setTextColour(12);
    setTextBackground(2);
    moveCursor(10, 5);
    writeText(" ");  // colours the cell that the cursor then leaves
    // Writing the space moved the cursor on to column 11, so it is put back on the coloured cell.
    moveCursor(10, 5);
    ScreenImage shown, hidden;
    // Both images come from the same console state and differ only in the cursor flag, so any
    // difference between them is the cursor.
    renderScreen(shown, true);
    renderScreen(hidden, false);
    const int left = 9 * 8, top = 4 * 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(rgbAt(hidden, left + x, top + y), 0x00AA00u);
            // The cursor covers the two lowest pixel rows, 14 and 15, across the full width of the
            // cell.
            EXPECT_EQ(rgbAt(shown, left + x, top + y), y >= 14 ? 0xFF5555u : 0x00AA00u) << x << "," << y;
        }
    }
    // The neighbouring cell looks the same with and without the cursor, so the underline ends at
    // the cell's edge.
    EXPECT_EQ(rgbAt(shown, left + 8, top + 15), rgbAt(hidden, left + 8, top + 15));
}

// Draws a page of typical text for looking at by eye. The only thing asserted is that the PNG
// could be written; the pixels themselves are not compared.
TEST(ScreenImage, TextScreenPicture) {
    TestHost host;
    restoreTextMode();
    setTextColour(15);
    setTextBackground(4);
    writeText("ERROR> a red line, as the notices show it");
    endLine();
    setTextBackground(0);
    for (int colour = 0; colour < 16; ++colour) {
        setTextColour(colour);
        // Black text gets a light grey background, as it would not show on black.
        setTextBackground(colour == 0 ? 7 : 0);
        writeText(" colour ");
        writeText(std::to_string(colour));
    }
    endLine();
    setTextBackground(0);
    setTextColour(7);
    for (int c = 32; c < 256; ++c) {
        writeChar(static_cast<uint8_t>(c));
        // Breaks the line after codes 63, 127, 191 and 255, so the first line holds 32 characters
        // and the next three hold 64 each.
        if (c % 64 == 63) endLine();
    }
    endLine();
    writeText(" \x18 PgUp | \x19 PgDn | (\xDB\xDF, \xDB\xDC, \xDC\xDB, \xDF\xDB) \xE0 1");
    endLine();
    setTextColour(1);
    // Full blocks show the text colour alone, so this blue bar runs into the blue background of
    // the path written after it.
    writeText(std::string(44, '\xDB'));
    setTextColour(14);
    setTextBackground(1);
    writeText("c:\\varna\\");
    ScreenImage image;
    renderScreen(image, true);
    std::string error;
    ASSERT_TRUE(writePng(testOutputPath("screen_image_text_mode.png"), image, &error)) << error;
}

TEST(PngFile, ReportsWhyItCouldNotWrite) {
    TestHost host;
    ScreenImage image;
    renderScreen(image, false);
    std::string error;
    EXPECT_FALSE(writePng(testOutputPath("no such folder/shot.png"), image, &error));
    // The message has to name the path that failed, not just say that writing failed.
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;

    // An image that was never rendered has no pixels to write. The old message is cleared first,
    // or it would pass for the new one.
    ScreenImage empty;
    error.clear();
    EXPECT_FALSE(writePng(testOutputPath("empty.png"), empty, &error));
    EXPECT_FALSE(error.empty());

    const std::string path = testOutputPath("png_file_test.png");
    // Removes what an earlier run may have left, so that the file read below is the one just
    // written.
    std::remove(path.c_str());
    ASSERT_TRUE(writePng(path, image, &error)) << error;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // Stops the test here on failure, because the reads below need an open file.
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    // The eight bytes that open every PNG file. They are compared as strings of explicit length,
    // so the whole signature is checked in one go.
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::string(signature, signature + 8), std::string(png, png + 8));
}

// Both kinds of PNG the writer makes (the shots' RGB, the icons' opaque
// RGBA) read back with libpng's own reader as the pixels they were made of,
// with the colour type their header names; a file holds the same bytes as
// the PNG in memory.
TEST(PngFile, EncodesThePixelsAsRgbOrOpaqueRgba) {
    ScreenImage image;
    image.width = 7;
    image.height = 5;
    for (int i = 0; i < image.width * image.height * 3; ++i) image.rgb.push_back(static_cast<uint8_t>(i * 37 + 11));
    struct Case {
        PngPixels pixels;
        uint8_t colourType;  // in the IHDR chunk: 2 RGB, 6 RGBA
    };
    for (const Case& c : {Case{PngPixels::rgb, 2}, Case{PngPixels::opaqueRgba, 6}}) {
        SCOPED_TRACE(c.colourType);
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(encodePng(image, png, c.pixels, &error)) << error;
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], c.colourType);
        png_image read;
        std::memset(&read, 0, sizeof read);
        read.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_memory(&read, png.data(), png.size()), 0) << read.message;
        EXPECT_EQ(read.width, 7u);
        EXPECT_EQ(read.height, 5u);
        read.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(read));
        ASSERT_NE(png_image_finish_read(&read, nullptr, rgba.data(), 0, nullptr), 0) << read.message;
        for (size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
            for (size_t k = 0; k < 3; ++k) ASSERT_EQ(rgba[pixel * 4 + k], image.rgb[pixel * 3 + k]) << pixel;
            ASSERT_EQ(rgba[pixel * 4 + 3], 255) << pixel;
        }
        if (c.pixels == PngPixels::rgb) {
            const std::string path = testOutputPath("png_file_bytes.png");
            ASSERT_TRUE(writePng(path, image, &error)) << error;
            std::ifstream file(path, std::ios::binary);
            EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), png);
        }
    }
    ScreenImage short_of_pixels = image;
    short_of_pixels.rgb.pop_back();
    std::vector<uint8_t> png = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(encodePng(short_of_pixels, png, PngPixels::opaqueRgba, &error));
    EXPECT_EQ(error, "the screen image is empty or its size does not match its pixels");
    EXPECT_TRUE(png.empty());
}

}  // namespace
