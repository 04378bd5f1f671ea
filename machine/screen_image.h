// Turning the machine's screen into pixels for a host or a PNG shot:
// graphics mode as its 640x480 framebuffer, text mode as the 80x25 console
// in 8x16 cells (640x400), both with the standard 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, row by row
};

// 0xRRGGBB of colour numbers 0..15.
const std::array<uint32_t, 16>& vgaPalette();

// The current screen; in text mode the underline cursor is drawn when
// show_cursor is set (hosts blink it while the game awaits input).
void renderScreen(ScreenImage& image, bool show_cursor);
