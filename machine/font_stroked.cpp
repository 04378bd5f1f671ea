// The small stroked font: each glyph is drawn as straight strokes between
// points of a grid of font units (see fonts.h), so it scales to any size.
//
// A glyph below is a list of strokes separated by ';'; each stroke is a list
// of points "x,y" joined by lines, in order. A stroke of one point is a dot.
// Capitals stand from y 0 to the base line at y 8, lower case from y 3 (the
// x-height) with ascenders from y 0 and descenders down to y 10. The advance
// to the next glyph is the glyph's width plus two units of spacing; the
// blank advances four units. Characters not listed show a hollow box.
// The table is checked and packed when the program is compiled.

#include <cstddef>

#include "machine/fonts.h"

namespace {

struct StrokedDrawing {
    char character;
    const char* strokes;
};

constexpr StrokedDrawing drawings[] = {
    {' ', ""},
    // Capitals.
    {'A', "0,8 0,2 2,0 4,2 4,8; 0,5 4,5"},
    {'B', "0,8 0,0 3,0 4,1 4,3 3,4 0,4; 3,4 4,5 4,7 3,8 0,8"},
    {'C', "4,1 3,0 1,0 0,1 0,7 1,8 3,8 4,7"},
    {'D', "0,0 0,8 2,8 4,6 4,2 2,0 0,0"},
    {'E', "4,0 0,0 0,8 4,8; 0,4 3,4"},
    {'F', "4,0 0,0 0,8; 0,4 3,4"},
    {'G', "4,1 3,0 1,0 0,1 0,7 1,8 3,8 4,7 4,5 2,5"},
    {'H', "0,0 0,8; 4,0 4,8; 0,4 4,4"},
    {'I', "0,0 2,0; 1,0 1,8; 0,8 2,8"},
    {'J', "2,0 4,0 4,7 3,8 1,8 0,7"},
    {'K', "0,0 0,8; 4,0 0,5; 1,4 4,8"},
    {'L', "0,0 0,8 4,8"},
    {'M', "0,8 0,0 3,4 6,0 6,8"},
    {'N', "0,8 0,0 4,8 4,0"},
    {'O', "1,0 3,0 4,1 4,7 3,8 1,8 0,7 0,1 1,0"},
    {'P', "0,8 0,0 3,0 4,1 4,3 3,4 0,4"},
    {'Q', "1,0 3,0 4,1 4,7 3,8 1,8 0,7 0,1 1,0; 2,6 4,9"},
    {'R', "0,8 0,0 3,0 4,1 4,3 3,4 0,4; 2,4 4,8"},
    {'S', "4,1 3,0 1,0 0,1 0,3 1,4 3,4 4,5 4,7 3,8 1,8 0,7"},
    {'T', "0,0 4,0; 2,0 2,8"},
    {'U', "0,0 0,7 1,8 3,8 4,7 4,0"},
    {'V', "0,0 2,8 4,0"},
    {'W', "0,0 1,8 3,3 5,8 6,0"},
    {'X', "0,0 4,8; 4,0 0,8"},
    {'Y', "0,0 2,4 4,0; 2,4 2,8"},
    {'Z', "0,0 4,0 0,8 4,8"},
    // Lower case.
    {'a', "1,3 3,3 4,4 4,8; 4,5 1,5 0,6 0,7 1,8 4,8"},
    {'b', "0,0 0,8; 0,4 1,3 3,3 4,4 4,7 3,8 1,8 0,7"},
    {'c', "4,4 3,3 1,3 0,4 0,7 1,8 3,8 4,7"},
    {'d', "4,0 4,8; 4,4 3,3 1,3 0,4 0,7 1,8 3,8 4,7"},
    {'e', "0,5 4,5 4,4 3,3 1,3 0,4 0,7 1,8 4,8"},
    {'f', "3,0 2,0 1,1 1,8; 0,3 3,3"},
    {'g', "4,3 4,9 3,10 1,10 0,9; 4,4 3,3 1,3 0,4 0,6 1,7 3,7 4,6"},
    {'h', "0,0 0,8; 0,4 1,3 3,3 4,4 4,8"},
    {'i', "0,3 0,8; 0,1"},
    {'j', "2,3 2,9 1,10 0,10; 2,1"},
    {'k', "0,0 0,8; 3,3 0,6; 1,5 3,8"},
    {'l', "0,0 0,8"},
    {'m', "0,3 0,8; 0,4 1,3 2,3 3,4 3,8; 3,4 4,3 5,3 6,4 6,8"},
    {'n', "0,3 0,8; 0,4 1,3 3,3 4,4 4,8"},
    {'o', "1,3 3,3 4,4 4,7 3,8 1,8 0,7 0,4 1,3"},
    {'p', "0,3 0,10; 0,4 1,3 3,3 4,4 4,7 3,8 1,8 0,7"},
    {'q', "4,3 4,10; 4,4 3,3 1,3 0,4 0,7 1,8 3,8 4,7"},
    {'r', "0,3 0,8; 0,5 2,3 3,3"},
    {'s', "4,4 3,3 1,3 0,4 1,5 3,6 4,7 3,8 1,8 0,7"},
    {'t', "1,1 1,7 2,8 3,8; 0,3 3,3"},
    {'u', "0,3 0,7 1,8 3,8 4,7; 4,3 4,8"},
    {'v', "0,3 2,8 4,3"},
    {'w', "0,3 1,8 3,4 5,8 6,3"},
    {'x', "0,3 4,8; 4,3 0,8"},
    {'y', "0,3 2,8; 4,3 1,10"},
    {'z', "0,3 4,3 0,8 4,8"},
    // Digits.
    {'0', "1,0 3,0 4,1 4,7 3,8 1,8 0,7 0,1 1,0; 0,7 4,1"},
    {'1', "1,1 2,0 2,8; 1,8 3,8"},
    {'2', "0,1 1,0 3,0 4,1 4,3 0,8 4,8"},
    {'3', "0,1 1,0 3,0 4,1 4,3 3,4 1,4; 3,4 4,5 4,7 3,8 1,8 0,7"},
    {'4', "3,8 3,0 0,5 4,5"},
    {'5', "4,0 0,0 0,4 3,4 4,5 4,7 3,8 1,8 0,7"},
    {'6', "4,1 3,0 1,0 0,1 0,7 1,8 3,8 4,7 4,5 3,4 0,4"},
    {'7', "0,0 4,0 1,8"},
    {'8', "1,0 3,0 4,1 4,3 3,4 1,4 0,3 0,1 1,0; 1,4 0,5 0,7 1,8 3,8 4,7 4,5 3,4"},
    {'9', "4,4 1,4 0,3 0,1 1,0 3,0 4,1 4,7 3,8 1,8 0,7"},
    // Punctuation.
    {'.', "0,7 1,7 1,8 0,8 0,7"},
    {',', "0,7 1,7 1,9 0,10"},
    {':', "0,3 1,3 1,4 0,4 0,3; 0,7 1,7 1,8 0,8 0,7"},
    {';', "0,3 1,3 1,4 0,4 0,3; 0,7 1,7 1,9 0,10"},
    {'!', "0,0 0,5; 0,7 0,8"},
    {'?', "0,1 1,0 3,0 4,1 4,2 2,4 2,5; 2,7 2,8"},
    {'\'', "0,0 0,2"},
    {'"', "0,0 0,2; 2,0 2,2"},
    {'-', "0,4 3,4"},
    {'(', "2,0 0,2 0,6 2,8"},
    {')', "0,0 2,2 2,6 0,8"},
    {'/', "0,8 4,0"},
    {'&', "4,8 1,2 1,1 2,0 3,1 3,2 0,5 0,7 1,8 3,8 4,6"},
    {'+', "0,4 4,4; 2,2 2,6"},
    {'=', "0,3 4,3; 0,5 4,5"},
    {'<', "3,2 0,5 3,8"},
    {'>', "0,2 3,5 0,8"},
    {'*', "0,2 4,6; 4,2 0,6; 2,1 2,7"},
    {'_', "0,10 4,10"},
    {'#', "1,1 1,7; 3,1 3,7; 0,3 4,3; 0,5 4,5"},
    {'%', "0,8 4,0; 0,0 1,0 1,1 0,1 0,0; 3,7 4,7 4,8 3,8 3,7"},
};

// Any character not drawn above.
constexpr const char* fallbackDrawing = "0,0 4,0 4,8 0,8 0,0";

constexpr int blankAdvance = 4;
constexpr int glyphSpacing = 2;

using StrokedTable = std::array<StrokedGlyph, 256>;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int readNumber(const char*& text) {
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    if (!isDigit(*text)) throw "a point is two numbers, x,y";
    int value = 0;
    while (isDigit(*text)) value = value * 10 + (*text++ - '0');
    if (value > 100) throw "font units stay small";
    return negative ? -value : value;
}

constexpr StrokedGlyph packGlyph(const char* text) {
    StrokedGlyph glyph;
    bool inStroke = false;
    int lastX = 0, lastY = 0, pointsInStroke = 0, widest = -1;
    auto addSegment = [&](int x1, int y1, int x2, int y2) {
        if (glyph.count == static_cast<int>(glyph.segments.size())) throw "too many strokes in a glyph";
        glyph.segments[static_cast<std::size_t>(glyph.count++)] = {static_cast<int8_t>(x1), static_cast<int8_t>(y1),
                                                                   static_cast<int8_t>(x2), static_cast<int8_t>(y2)};
    };
    auto endStroke = [&] {
        if (inStroke && pointsInStroke == 1) addSegment(lastX, lastY, lastX, lastY);  // a dot
        inStroke = false;
        pointsInStroke = 0;
    };
    while (*text != '\0') {
        if (*text == ' ') {
            ++text;
        } else if (*text == ';') {
            endStroke();
            ++text;
        } else {
            const int x = readNumber(text);
            if (*text++ != ',') throw "a point is two numbers, x,y";
            const int y = readNumber(text);
            if (y < 0 || y > strokedDescent) throw "glyphs stay between the top of the capitals and the descent";
            if (inStroke) addSegment(lastX, lastY, x, y);
            inStroke = true;
            ++pointsInStroke;
            lastX = x;
            lastY = y;
            if (x > widest) widest = x;
        }
    }
    endStroke();
    glyph.advance = widest < 0 ? blankAdvance : widest + glyphSpacing;
    return glyph;
}

constexpr StrokedTable buildStrokedFont() {
    StrokedTable table{};
    std::array<bool, 256> drawn{};
    for (const StrokedDrawing& drawing : drawings) {
        const auto character = static_cast<unsigned char>(drawing.character);
        if (drawn[character]) throw "a character is drawn twice";
        drawn[character] = true;
        table[character] = packGlyph(drawing.strokes);
    }
    const StrokedGlyph fallback = packGlyph(fallbackDrawing);
    for (std::size_t character = 0; character < 256; ++character) {
        if (!drawn[character]) table[character] = fallback;
    }
    return table;
}

constexpr StrokedTable strokedFont = buildStrokedFont();

}  // namespace

const StrokedGlyph& strokedGlyph(uint8_t character) { return strokedFont[character]; }
