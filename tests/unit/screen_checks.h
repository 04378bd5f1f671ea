// Checks of the graphics screen shared by the tests of the graphics screens.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "machine/graphics.h"

// Graphics text of the 8x8 font at (x, y): every glyph pixel in colour, and,
// when background is 0..15, every other pixel of the text cells in it.
// Empty when the screen shows it so, else the first few differences.
inline std::string textDifferences(int x, int y, const std::string& text, int colour, int background = -1) {
    std::string differences;
    int glyph_pixels = 0;
    int reported = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = bitmapGlyph(static_cast<uint8_t>(text[i]));
        for (int row = 0; row < 8; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                const bool set = (glyph[row] & (0x80 >> bit)) != 0;
                glyph_pixels += set;
                const int want = set ? colour : background;
                if (want < 0) continue;
                const int px = x + 8 * static_cast<int>(i) + bit;
                const int py = y + row;
                const int got = pixelAt(px, py);
                if (got != want && reported++ < 4)
                    differences += "(" + std::to_string(px) + "," + std::to_string(py) + ") is " + std::to_string(got) +
                                   " not " + std::to_string(want) + "; ";
            }
        }
    }
    if (glyph_pixels == 0 && text.find_first_not_of(' ') != std::string::npos)
        differences += "the font draws nothing for \"" + text + "\"";
    return differences;
}

// Fills the whole screen with one colour, so that what a screen leaves alone
// shows.
inline void paintScreen(int colour) {
    setFillStyle(solidFill, colour);
    fillBar(0, 0, screenWidth - 1, screenHeight - 1);
}
