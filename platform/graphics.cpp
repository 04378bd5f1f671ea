/*
 * Tracks whether the screen is in graphics or text mode, and hands out a framebuffer that the
 * drawing calls leave at zero.
 */
#include "platform/graphics.h"

// TODO(stub): replaced by the real implementation.

namespace { uint8_t frame[screenWidth * screenHeight]; bool graphics = false; }
// Switches the mode on before returning its number.
int initGraphics() { setGraphicsMode(vgaHighMode); return vgaHighMode; }
void setGraphicsMode(int) { graphics = true; }
void restoreTextMode() { graphics = false; }
bool inGraphicsMode() { return graphics; }
void clearScreen() {}
void clearViewport() {}
void setColour(int) {}
void setFillStyle(int, int) {}
void fillBar(int, int, int, int) {}
void drawRectangle(int, int, int, int) {}
void drawLine(int, int, int, int) {}
void putPixel(int, int, int) {}
void drawTextAt(int, int, const std::string&) {}
void drawText(const std::string&) {}
void setTextStyle(int, int, int) {}
const uint8_t* framebufferPixels() { return frame; }
// Pixels lie row by row: (2, 1) is index screenWidth + 2. Points outside give -1, which no stored
// byte can equal.
int pixelAt(int x, int y) { return (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) ? -1 : frame[y * screenWidth + x]; }
// Static storage keeps the pointer valid after the return; every character shares these eight zero
// bytes.
const uint8_t* bitmapGlyph(uint8_t) { static const uint8_t blank[8] = {}; return blank; }
void resetGraphicsDevice() { graphics = false; }
