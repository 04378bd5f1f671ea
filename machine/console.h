// The 80x25 text console: cells of a code page 437 character and an
// attribute, a cursor, the current text colour and background, writing with
// the DOS control characters, and line input with echo.
#pragma once

#include <cstdint>
#include <string>

constexpr int consoleColumns = 80;
constexpr int consoleRows = 25;

struct ConsoleCell {
    uint8_t character = ' ';
    uint8_t foreground = 7;  // 0..15
    uint8_t background = 0;  // 0..7
};

// Every cell blank in the current colours; cursor to column 1, row 1.
void clearConsole();

// Columns 1..80, rows 1..25; a position off the screen leaves the cursor.
void moveCursor(uint8_t column, uint8_t row);

// Kept until changed, also across graphics mode and back.
void setTextColour(int colour);      // 0..15
void setTextBackground(int colour);  // 0..7

// At the cursor in the current colours; 7 (bell), 8 (back one column),
// 10 (next row) and 13 (column 1) act instead of printing; wraps after
// column 80 and scrolls after row 25.
void writeText(const std::string& text);
void writeChar(uint8_t character);
void endLine();  // carriage return and line feed

// Reads a line from the keyboard, echoed in the current colours: Backspace
// erases one character, Esc the whole line, other control and extended keys
// are ignored, Enter ends it (and moves to the next row); at most 126
// characters.
void readLine(std::string& line);
void readLine();  // the line is discarded

// For hosts and tests.
ConsoleCell consoleCell(int column, int row);  // 1-based
int cursorColumn();
int cursorRow();
int currentTextColour();
int currentTextBackground();

void resetConsole();
