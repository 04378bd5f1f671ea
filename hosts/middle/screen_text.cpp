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
            if (character != 0 && character != ' ') kept = line.size();
        }
        line.resize(kept);
        text += line;
        text += '\n';
    }
    return text;
}

std::string textLeftOnScreen() {
    std::string text = consoleText();
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
    return text == "\n" ? std::string() : text;
}
