// Reading the text console back, for the tests of the text-mode screens.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "machine/console.h"
#include "machine/machine.h"

// The characters of one row, trailing blanks cut.
inline std::string consoleRowText(int row) {
    std::string text;
    for (int column = 1; column <= consoleColumns; ++column)
        text.push_back(static_cast<char>(consoleCell(column, row).character));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The characters of columns first..last of one row, blanks kept.
inline std::string consoleSpan(int first, int last, int row) {
    std::string text;
    for (int column = first; column <= last; ++column)
        text.push_back(static_cast<char>(consoleCell(column, row).character));
    return text;
}

// Empty when every cell of columns first..last on the row has the colours,
// else the first cell that has not.
inline std::string colourDifference(int first, int last, int row, int foreground, int background) {
    for (int column = first; column <= last; ++column) {
        const ConsoleCell cell = consoleCell(column, row);
        if (cell.foreground != foreground || cell.background != background)
            return "cell (" + std::to_string(column) + "," + std::to_string(row) + ") is " +
                   std::to_string(cell.foreground) + " on " + std::to_string(cell.background);
    }
    return "";
}

// The last row holding anything but blanks, 0 when the screen is empty.
inline int lastUsedRow() {
    for (int row = consoleRows; row >= 1; --row)
        if (!consoleRowText(row).empty()) return row;
    return 0;
}

// Runs a screen that is expected to stop waiting for a key (the test host
// ends the run when its keys are used up); fails if it returned instead.
template <typename Screen>
void runUntilKeysRunOut(Screen screen) {
    try {
        screen();
        ADD_FAILURE() << "the screen returned instead of waiting for another key";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, -1) << exit.message;
    }
}
