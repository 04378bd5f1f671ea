#include "machine/console.h"

#include <array>

#include "machine/bios_keys.h"
#include "machine/keyboard.h"
#include "machine/machine.h"

// The console keeps its own picture of the 80x25 text screen. The colours
// are plain console state: the graphics device clears the cells when it
// returns to text mode, but the text colour and background stay as they were
// last set.

namespace {

constexpr int maxLineLength = 126;  // the longest line the DOS line input takes

std::array<ConsoleCell, consoleColumns * consoleRows> cells;
int column = 1;  // 1..80
int row = 1;     // 1..25
int textColour = 7;
int textBackground = 0;
// Counts every scroll of the screen, so that line input can follow the place
// where its echo began.
unsigned long scrollCount = 0;

ConsoleCell& cellAt(int col, int r) { return cells[static_cast<size_t>((r - 1) * consoleColumns + (col - 1))]; }

ConsoleCell blankCell() {
    ConsoleCell cell;
    cell.character = ' ';
    cell.foreground = static_cast<uint8_t>(textColour);
    cell.background = static_cast<uint8_t>(textBackground);
    return cell;
}

// Everything moves up one row; the new bottom row is blank in the current
// colours.
void scrollUp() {
    for (int r = 1; r < consoleRows; ++r)
        for (int c = 1; c <= consoleColumns; ++c) cellAt(c, r) = cellAt(c, r + 1);
    for (int c = 1; c <= consoleColumns; ++c) cellAt(c, consoleRows) = blankCell();
    ++scrollCount;
}

void lineFeed() {
    if (row < consoleRows) {
        ++row;
    } else {
        scrollUp();
    }
}

void putCharacter(uint8_t character) {
    switch (character) {
        case 7:  // the bell: nothing is printed
            return;
        case 8:
            if (column > 1) --column;
            break;
        case 10: lineFeed(); break;
        case 13: column = 1; break;
        default:
            cellAt(column, row) =
                ConsoleCell{character, static_cast<uint8_t>(textColour), static_cast<uint8_t>(textBackground)};
            if (++column > consoleColumns) {
                column = 1;
                lineFeed();
            }
            break;
    }
    markScreenChanged();
}

// Line input remembers where its echo began, counted as a place in the
// screen read row by row (0 is column 1 of row 1); scrolling moves it up.
struct EchoStart {
    long place;
    unsigned long scrollsBefore;
};

long echoPlace(const EchoStart& start, size_t index) {
    const long scrolled = static_cast<long>(scrollCount - start.scrollsBefore);
    return start.place + static_cast<long>(index) - scrolled * consoleColumns;
}

// Takes back the last echoed character: the cursor goes to its place and a
// blank in the current colours covers it, the cursor staying there.
void eraseLastCharacter(std::string& typed, const EchoStart& start) {
    if (typed.empty()) return;
    const long place = echoPlace(start, typed.size() - 1);
    typed.pop_back();
    if (place < 0) {
        // Scrolled off the top of the screen: nothing left to blank.
        column = 1;
        row = 1;
    } else {
        column = static_cast<int>(place % consoleColumns) + 1;
        row = static_cast<int>(place / consoleColumns) + 1;
        cellAt(column, row) = blankCell();
    }
    markScreenChanged();
}

}  // namespace

void clearConsole() {
    cells.fill(blankCell());
    column = 1;
    row = 1;
    markScreenChanged();
}

void moveCursor(uint8_t new_column, uint8_t new_row) {
    if (new_column < 1 || new_column > consoleColumns || new_row < 1 || new_row > consoleRows) return;
    column = new_column;
    row = new_row;
    markScreenChanged();
}

// Only the bits the attribute byte holds are kept: four for the text colour
// (the blink bit is not emulated), three for the background.
void setTextColour(int colour) { textColour = colour & 15; }
void setTextBackground(int colour) { textBackground = colour & 7; }

void writeText(const std::string& text) {
    for (char character : text) putCharacter(static_cast<uint8_t>(character));
}

void writeChar(uint8_t character) { putCharacter(character); }

void endLine() {
    putCharacter(13);
    putCharacter(10);
}

void readLine(std::string& line) {
    // The cursor shows while the line is typed, also when the run ends in
    // the middle of it.
    struct AwaitingInput {
        bool was = awaitingKeyboardInput();
        AwaitingInput() { setAwaitingKeyboardInput(true); }
        ~AwaitingInput() { setAwaitingKeyboardInput(was); }
    } awaiting;
    std::string typed;
    const EchoStart start{static_cast<long>((row - 1) * consoleColumns + (column - 1)), scrollCount};
    for (;;) {
        const uint8_t key = readKey();
        if (key == keyEnter) break;
        if (key == 0) {
            readKey();  // the scan code of an extended key: dropped with it
        } else if (key == keyBackspace) {
            eraseLastCharacter(typed, start);
        } else if (key == keyEsc) {
            while (!typed.empty()) eraseLastCharacter(typed, start);
        } else if (key >= keySpace) {
            if (typed.size() < maxLineLength) {
                typed.push_back(static_cast<char>(key));
                putCharacter(key);
            }
        }
        // Any other control character is ignored.
    }
    endLine();
    line = typed;
}

void readLine() {
    std::string discarded;
    readLine(discarded);
}

ConsoleCell consoleCell(int col, int r) {
    if (col < 1 || col > consoleColumns || r < 1 || r > consoleRows) return ConsoleCell{};
    return cellAt(col, r);
}

int cursorColumn() { return column; }
int cursorRow() { return row; }
int currentTextColour() { return textColour; }
int currentTextBackground() { return textBackground; }

void resetConsole() {
    textColour = 7;
    textBackground = 0;
    scrollCount = 0;
    cells.fill(blankCell());
    column = 1;
    row = 1;
    markScreenChanged();
}
