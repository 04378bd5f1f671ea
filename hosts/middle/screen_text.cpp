/*
 * Walks the console's cells, whose rows and columns count from 1, and turns them into text, packed
 * colours or a snapshot to compare with the last one.
 */
#include "hosts/middle/screen_text.h"

#include "machine/console.h"
#include "machine/cp437.h"

std::string consoleText() {
    std::string text;
    for (int row = 1; row <= consoleRows; ++row) {
        std::string line;
        size_t kept = 0;
        for (int column = 1; column <= consoleColumns; ++column) {
            const uint8_t character = consoleCell(column, row).character;
            appendUtf8(line, cp437ToUnicode(character));
            // A length in bytes, not columns, because one character may take several bytes in
            // UTF-8. A cell holding 0 counts as blank, like a space.
            if (character != 0 && character != ' ') kept = line.size();
        }
        line.resize(kept);
        text += line;
        text += '\n';
    }
    return text;
}

std::string textLeftOnScreen() {
    // Each empty row at the end is one extra newline: a last row "A" and two empty ones shrink to
    // "A" and its own newline.
    std::string text = consoleText();
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
    return text == "\n" ? std::string() : text;
}

std::vector<uint8_t> consoleColours() {
    std::vector<uint8_t> colours;
    colours.reserve(static_cast<size_t>(consoleColumns) * consoleRows);
    for (int row = 1; row <= consoleRows; ++row) {
        for (int column = 1; column <= consoleColumns; ++column) {
            const ConsoleCell cell = consoleCell(column, row);
            // Foreground 15 on background 1 gives 15 + 16 = 31.
            colours.push_back(static_cast<uint8_t>((cell.foreground & 15) | ((cell.background & 7) << 4)));
        }
    }
    return colours;
}

bool ConsoleWatch::changed() {
    std::vector<uint8_t> now;
    now.reserve(static_cast<size_t>(consoleColumns) * consoleRows * 3);
    for (int row = 1; row <= consoleRows; ++row) {
        for (int column = 1; column <= consoleColumns; ++column) {
            const ConsoleCell cell = consoleCell(column, row);
            now.insert(now.end(), {cell.character, cell.foreground, cell.background});
        }
    }
    // An empty snapshot differs from a full one, which makes the first look true.
    if (now == seen) return false;
    seen.swap(now);
    return true;
}
