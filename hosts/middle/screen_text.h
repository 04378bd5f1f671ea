// The console's text as lines (UTF-8, each row to its last character that
// is not a blank, 25 rows each ended by a newline): what the headless
// driver's "screen" prints, and what the page keeps of its last screen.
#pragma once

#include <string>

std::string consoleText();

// What the game left on the text screen, as the DOS prompt showed it once
// the program had ended: the rows of consoleText() to the last one with
// anything on it ("" for an empty screen). The window prints it at the
// game's end.
std::string textLeftOnScreen();
