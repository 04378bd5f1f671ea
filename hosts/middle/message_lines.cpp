/*
 * Wraps text greedily: messageInLines cuts the message at each '\n' and hands the pieces to
 * fillLine, which appends their words to one shared string.
 */
#include "hosts/middle/message_lines.h"

#include <sstream>

namespace {

// One line of the message (no '\n' in it) filled to the width.
void fillLine(const std::string& line, std::size_t width, std::string& out) {
    std::istringstream words(line);
    std::string word;
    std::size_t length = 0;
    while (words >> word) {
        // The 1 is the blank before the word: at width 10, a line of 6 takes a word of 3 but not
        // one of 4.
        if (length > 0 && length + 1 + word.size() > width) {
            out += '\n';
            length = 0;
        } else if (length > 0) {
            out += ' ';
            ++length;
        }
        out += word;
        length += word.size();
    }
}

}  // namespace

std::string messageInLines(const std::string& message, std::size_t width) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = message.find('\n', start);
        fillLine(message.substr(start, end == std::string::npos ? std::string::npos : end - start), width, out);
        if (end == std::string::npos) return out;
        out += '\n';
        start = end + 1;
    }
}
