// The board: 8x8 colour numbers, a plain value that the rules take and give
// back.
#pragma once

#include <array>
#include <cstdint>

// Colour numbers 0..15 in the standard order; level n's theme colour is n.
enum Colour : uint8_t {
    black = 0,
    blue,
    green,
    cyan,
    red,
    magenta,
    brown,
    lightGrey,
    darkGrey,
    lightBlue,
    lightGreen,
    lightCyan,
    lightRed,
    lightMagenta,
    yellow,
    white
};

constexpr int boardSize = 8;

// Rows and columns 1..8, row 1 at the top, stored row by row. Every cell
// always holds 0..15: tables of 16 are indexed by cells.
struct Board {
    std::array<uint8_t, boardSize * boardSize> cells{};

    uint8_t& at(int row, int column) { return cells[(row - 1) * boardSize + (column - 1)]; }
    uint8_t at(int row, int column) const { return cells[(row - 1) * boardSize + (column - 1)]; }

    bool operator==(const Board&) const = default;
};
