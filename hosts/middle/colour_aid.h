// The colour aid of the window and the page: a mark on every board cell and
// on the cursor block that tells its colour without colour vision. Each
// colour number's mark is its hex digit (0 to 9, A to F: the numbers of the
// level files, the census and the levels' theme colours) in the game's own
// 8x8 font, drawn in black on the light colours and in white on the dark
// ones. The places come from the areas the game names as it draws
// (colourAreas(), machine/graphics.h); the hosts draw the marks over the
// picture as they show it, never into the framebuffer.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/middle/pixel_rect.h"
#include "machine/graphics.h"

// A filled rectangle of a mark, in the 640x480 screen's pixels.
struct MarkRect {
    int x = 0, y = 0, width = 0, height = 0;
    uint8_t ink = 0;  // colour number 0 (black) or 15 (white)
    bool operator==(const MarkRect&) const = default;
};

// The character that marks a colour number: its hex digit.
char colourMarkSymbol(int colour);

// The ink of a colour's mark: black (0) on the colours whose grey is light,
// white (15) on the others, so that in grey it stands out by at least half
// the range.
uint8_t colourMarkInk(int colour);

// The grey of a colour number, 0 to 255 (Rec. 601 luma of its RGB).
int colourGrey(int colour);

// The marks of the areas, in their order: each area's symbol in its middle,
// two pixels to a dot of the glyph where it fits, else one. An area whose
// middle a later one covers (the cell under the cursor block) has its
// symbol near its top-left corner at one pixel a dot, or none when that is
// covered too.
std::vector<MarkRect> layoutColourMarks(const std::vector<ColourArea>& areas);

// The screen's pixels to draw anew for the marks of `before` to become
// those of `now`: the smallest rectangle holding every mark rectangle of
// the one list that the other does not hold; empty when both hold the same.
PixelRect marksChangedRect(const std::vector<MarkRect>& before, const std::vector<MarkRect>& now);
