/*
 * Answers console calls with fixed values: writes leave no trace and the cursor stays at column 1,
 * row 1. The awaiting flag is the only state kept.
 */
#include "platform/console.h"

// TODO(stub): replaced by the real implementation.

namespace { bool awaiting = false; }
void clearConsole() {}
void moveCursor(uint8_t, uint8_t) {}
void setTextColour(int) {}
void setTextBackground(int) {}
void writeText(const std::string&) {}
void writeChar(uint8_t) {}
void endLine() {}
// Clearing drops whatever text the caller's string held before.
void readLine(std::string& line) { line.clear(); }
void readLine() {}
ConsoleCell consoleCell(int, int) { return {}; }
int cursorColumn() { return 1; }
int cursorRow() { return 1; }
int currentTextColour() { return 7; }
int currentTextBackground() { return 0; }
bool consoleAwaitingInput() { return awaiting; }
void setConsoleAwaitingInput(bool a) { awaiting = a; }
void resetConsole() { awaiting = false; }
