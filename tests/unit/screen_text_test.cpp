#include "hosts/middle/screen_text.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
