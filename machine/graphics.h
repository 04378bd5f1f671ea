// The graphics device: a 640x480 16-colour screen (VGA high resolution) with
// a text mode beside it, and the drawing operations the game uses. Drawing
// goes straight to the one visible framebuffer; there is no off-screen page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/colour_areas.h"

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

// Fill patterns.
constexpr int solidFill = 1;
constexpr int interleaveFill = 9;

// Fonts and directions of setTextStyle.
constexpr int bitmapFont = 0;   // 8x8 PC character set
constexpr int strokedFont = 2;  // the small stroked font
constexpr int horizontalText = 0;

// The only mode this device offers: 640x480, 16 colours.
constexpr int vgaHighMode = 2;

// Enters graphics mode with every default (see setGraphicsMode) and returns
// the mode number found, which the game keeps as graphicsMode.
int initGraphics();

// Back in graphics mode: screen black, drawing colour 15, solid fill in 15,
// font 0 horizontal size 1, text anchored top-left, whole-screen viewport
// with clipping, position (0, 0).
void setGraphicsMode(int mode);

// Back to the text console (which is cleared); the framebuffer is not kept.
void restoreTextMode();

bool inGraphicsMode();

// Whole screen black, position (0, 0); the fill style stays as set.
void clearScreen();
void clearViewport();

void setColour(int colour);
void setFillStyle(int pattern, int colour);

// Corners in any order; both corners included; clipped to the screen.
void fillBar(int x1, int y1, int x2, int y2);
void drawRectangle(int x1, int y1, int x2, int y2);
void drawLine(int x1, int y1, int x2, int y2);
void putPixel(int x, int y, int colour);

// Graphics text paints only its glyph pixels, in the drawing colour.
void drawTextAt(int x, int y, const std::string& text);
void drawText(const std::string& text);  // at and then after the position
void setTextStyle(int font, int direction, int size);

// What the hosts present and the tests read: one colour number 0..15 per
// pixel, row by row.
const uint8_t* framebufferPixels();
int pixelAt(int x, int y);  // 0..15; -1 off the screen

// Areas the game names as showing one colour number: the board's cells and
// the cursor block. Hosts read them to mark each colour for players who
// cannot tell the colours apart; the marks go over the picture as it is
// shown, never into the framebuffer, so naming an area changes no pixel.
// A named area stands only while its pixels do: anything the device paints
// inside it (a fill, a line, a pixel, text), clearing the screen and
// changing the mode forget it. An area named again with the same corners
// replaces the old one. Corners in any order, clipped to the screen; the
// colour keeps its low four bits, as the device draws it.
void nameColourArea(int x1, int y1, int x2, int y2, int colour);
// The areas standing, in the order they were named.
const std::vector<ColourArea>& colourAreas();
// Whether the device keeps the areas named: off until a host asks, so that
// a host that shows no marks (the headless driver) pays nothing for them
// as the game paints. An area named while they are not kept is dropped, and
// so is every area standing when keeping stops: a host that may show the
// marks at any moment (a key switches them) asks as it starts, before the
// game draws, whether the marks are on or not, and the board already drawn
// then has its areas the moment the marks go on.
void keepColourAreas(bool keep);
bool colourAreasKept();
// Moves with every change to that list.
unsigned long colourAreasRevision();

// The 8x8 glyph of a PC character, as graphics text draws it: 8 rows, bit 7
// the leftmost pixel.
const uint8_t* bitmapGlyph(uint8_t character);

// The 8x16 glyph of a PC character, as a text-mode cell shows it: 16 rows,
// bit 7 the leftmost pixel.
const uint8_t* textCellGlyph(uint8_t character);

// Resets the device to its power-on state (text mode, black framebuffer).
void resetGraphicsDevice();
