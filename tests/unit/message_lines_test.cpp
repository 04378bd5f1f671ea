// A message laid out for an error box: broken at blanks only, so that a
// DOS path (which a box's toolkit would break at a backslash) stays whole
// on one line.
#include "hosts/middle/message_lines.h"

#include <gtest/gtest.h>

namespace {

struct LinesCase {
    const char* name;
    const char* message;
    std::size_t width;
    const char* lines;
};

const LinesCase linesCases[] = {
    {"short", "Runtime error 106", 48, "Runtime error 106"},
    {"the logo's bad number", "Runtime error 106: invalid numeric format \"7x\" in c:\\varna\\tarn.gfx", 48,
     "Runtime error 106: invalid numeric format \"7x\"\nin c:\\varna\\tarn.gfx"},
    {"a short level file", "Runtime error 100: level file too short: 40 bytes of 64: c:\\badlev\\LEV0.dat", 48,
     "Runtime error 100: level file too short: 40\nbytes of 64: c:\\badlev\\LEV0.dat"},
    {"a path longer than a line", "in c:\\a-very-long-folder\\of-levels\\LEV0.dat now", 20,
     "in\nc:\\a-very-long-folder\\of-levels\\LEV0.dat\nnow"},
    {"exactly the width", "abc def", 7, "abc def"},
    {"one over the width", "abc defg", 7, "abc\ndefg"},
    {"runs of blanks", "  a   b  ", 10, "a b"},
    {"its own line breaks", "first line\nsecond line that is long", 12, "first line\nsecond line\nthat is long"},
    {"empty", "", 10, ""},
};

TEST(MessageLines, BreaksAtBlanksOnly) {
    for (const LinesCase& test : linesCases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(messageInLines(test.message, test.width), test.lines);
    }
}

}  // namespace
