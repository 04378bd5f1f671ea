// The console's text as lines (UTF-8, each row to its last character that
// is not a blank, 25 rows each ended by a newline): what the headless
// driver's "screen" prints, and what the page keeps of its last screen.
#pragma once

#include <string>

std::string consoleText();
