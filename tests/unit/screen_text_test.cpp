#include "hosts/middle/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/console.h"
#include "unit/test_host.h"

namespace {

// The console as text: every row for the headless driver's "screen", the
// rows to the last one with anything on it for what the window prints at
// the game's end.
TEST(ScreenText, EveryRowOrTheRowsToTheLastOneWithText) {
    TestHost host;
    clearConsole();
    EXPECT_EQ(consoleText(), std::string(consoleRows, '\n'));
    EXPECT_EQ(textLeftOnScreen(), "") << "an empty screen leaves nothing";

    moveCursor(3, 2);
    writeText("Goodbye \x81");  // CP437 0x81 is u-umlaut
    moveCursor(1, 4);
    writeText("x   ");
    const std::string rows = "\n  Goodbye \xC3\xBC\n\nx\n";
    EXPECT_EQ(textLeftOnScreen(), rows) << "trailing blanks and empty rows below the last text go";
    EXPECT_EQ(consoleText(), rows + std::string(consoleRows - 4, '\n'));

    moveCursor(1, 25);
    writeChar('!');
    EXPECT_EQ(textLeftOnScreen(), consoleText()) << "text on the last row keeps every row";
}

// Each cell's colours, as a host that draws the text itself needs them:
// the foreground in the low four bits, the background above, row by row.
TEST(ScreenText, ColoursCellByCell) {
    TestHost host;
    setTextColour(7);
    setTextBackground(0);
    clearConsole();
    std::vector<uint8_t> colours = consoleColours();
    ASSERT_EQ(colours.size(), static_cast<size_t>(consoleColumns * consoleRows));
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0x07), consoleColumns * consoleRows);

    setTextColour(14);
    setTextBackground(1);
    moveCursor(80, 1);
    writeText("ab");  // column 80 of row 1, then column 1 of row 2
    colours = consoleColours();
    EXPECT_EQ(colours[79], 0x1E) << "yellow on blue at column 80, row 1";
    EXPECT_EQ(colours[80], 0x1E) << "and at column 1 of row 2";
    EXPECT_EQ(colours[78], 0x07);
    EXPECT_EQ(colours[81], 0x07);
    EXPECT_EQ(colours.back(), 0x07);
}

// The watch says a cell changed when its character or either colour did,
// and not for a look that finds everything as before (a blink, a cursor
// that moved).
TEST(ScreenText, WatchSeesEveryCellChangeAndNothingElse) {
    TestHost host;
    setTextColour(7);
    setTextBackground(0);
    clearConsole();
    ConsoleWatch watch;
    EXPECT_TRUE(watch.changed()) << "the first look";
    EXPECT_FALSE(watch.changed()) << "nothing written";
    moveCursor(40, 12);
    EXPECT_FALSE(watch.changed()) << "the cursor alone moved";

    struct Case {
        const char* what;
        int foreground, background;
        const char* text;
    };
    const Case cases[] = {
        {"a character", 7, 0, "x"},
        {"the same character in another foreground", 12, 0, "x"},
        {"the same in another background", 12, 3, "x"},
        {"a blank over it", 12, 3, " "},
    };
    for (const Case& c : cases) {
        setTextColour(c.foreground);
        setTextBackground(c.background);
        moveCursor(10, 12);
        writeText(c.text);
        EXPECT_TRUE(watch.changed()) << c.what;
        EXPECT_FALSE(watch.changed()) << c.what << ", looked at again";
    }
    moveCursor(10, 12);
    writeText(" ");  // the very same blank in the same colours
    EXPECT_FALSE(watch.changed()) << "a cell written as it was";
}

}  // namespace
