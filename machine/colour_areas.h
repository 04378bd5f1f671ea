// The graphics device's list of areas that the game names as showing one
// colour number (graphics.h: nameColourArea): kept in the order named, and
// indexed by where they lie, since the game paints near them a thousand
// times a redraw (each cell's outline and corner pixels) and each paint
// has to learn whether it touched one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ColourArea {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // both corners included, x1 <= x2, y1 <= y2
    uint8_t colour = 0;                  // 0..15
};

class ColourAreaIndex {
public:
    // An area of the same corners as one standing replaces it. Corners in
    // order and not negative.
    void add(const ColourArea& area);
    // Every area that the box x1..x2, y1..y2 (in order, not negative)
    // touches is forgotten.
    void forgetIn(int x1, int y1, int x2, int y2) {
        if (mayTouch(x1, y1, x2, y2)) forgetAnyIn(x1, y1, x2, y2);
    }
    // False when the box surely touches no area (it misses the box around
    // them all): the painter may then skip asking pixel by pixel. With no
    // area standing the first comparison says so, as the box's right edge
    // is then left of the screen.
    bool mayTouch(int x1, int y1, int x2, int y2) const {
        return !(x1 > boxRight || x2 < boxLeft || y2 < boxTop || y1 > boxBottom);
    }
    void clear();

    const std::vector<ColourArea>& areas() const { return list; }
    // Moves with every change.
    unsigned long revision() const { return changes; }

private:
    // Tiles of 32x32 pixels; the last column and row take whatever lies
    // beyond them.
    static constexpr int tileShift = 5;
    static constexpr int tilesAcross = 20, tilesDown = 15;
    struct Entry {
        uint32_t serial;
        int16_t x1, y1, x2, y2;
    };
    static int tileColumn(int x) { return x >> tileShift < tilesAcross ? x >> tileShift : tilesAcross - 1; }
    static int tileRow(int y) { return y >> tileShift < tilesDown ? y >> tileShift : tilesDown - 1; }
    // Out of line and apart from the painters' own loops: a painter that
    // inlined the search of the tiles would save and restore registers at
    // every paint, areas kept or not.
    [[gnu::noinline]] void forgetAnyIn(int x1, int y1, int x2, int y2);
    bool touchesAny(int x1, int y1, int x2, int y2) const;
    void remove(uint32_t serial);
    void forgetTouched(int x1, int y1, int x2, int y2);

    std::vector<ColourArea> list;
    // Each listed area's, side by side with list: rising, as serials are
    // given out in the order the areas are named.
    std::vector<uint32_t> serials;
    std::vector<uint32_t> touched;  // forgetTouched's, kept to save allocations
    std::array<std::vector<Entry>, tilesAcross * tilesDown> tiles;
    // A box around every area standing (it may be larger: it shrinks only
    // when the list empties); most painting falls outside it.
    int boxLeft = 0, boxTop = 0, boxRight = -1, boxBottom = -1;
    uint32_t nextSerial = 0;
    unsigned long changes = 0;
};
