// The console's text as lines (UTF-8, each row to its last character that
// is not a blank, 25 rows each ended by a newline): what the headless
// driver's "screen" prints, and what the page keeps of its last screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string consoleText();

// What the game left on the text screen, as the DOS prompt showed it once
// the program had ended: the rows of consoleText() to the last one with
// anything on it ("" for an empty screen). The window prints it at the
// game's end.
std::string textLeftOnScreen();

// The colour of each console cell, row by row from the top, 80 a row: the
// foreground (0..15) in the low four bits, the background (0..7) in the
// three above them. With consoleText(), what a host needs to show the text
// screen in a font of its own (the page's text layer on a phone).
std::vector<uint8_t> consoleColours();

// Whether the console's cells (characters and colours) changed since the
// last look, so that a host showing them in a font of its own sends them
// only then, and not at every blink of the cursor.
class ConsoleWatch {
public:
    // True at the first look, and when a cell differs from the last one.
    bool changed();

private:
    std::vector<uint8_t> seen;  // character, foreground, background of each cell
};
