#include "machine/console.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "unit/test_host.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    TestHost host;
};

// The characters of one row, columns from..to.
std::string rowText(int row, int from = 1, int to = consoleColumns) {
    std::string text;
    for (int c = from; c <= to; ++c) text.push_back(static_cast<char>(consoleCell(c, row).character));
    return text;
}

void expectCell(int column, int row, char character, int foreground, int background) {
    const ConsoleCell cell = consoleCell(column, row);
    EXPECT_EQ(cell.character, static_cast<uint8_t>(character)) << "cell " << column << "," << row;
    EXPECT_EQ(cell.foreground, foreground) << "cell " << column << "," << row;
    EXPECT_EQ(cell.background, background) << "cell " << column << "," << row;
}

void expectCursor(int column, int row) {
    EXPECT_EQ(cursorColumn(), column);
    EXPECT_EQ(cursorRow(), row);
}

bool screenIsBlank() {
    for (int r = 1; r <= consoleRows; ++r)
        for (int c = 1; c <= consoleColumns; ++c)
            if (consoleCell(c, r).character != ' ') return false;
    return true;
}

TEST_F(ConsoleTest, PowerOnIsABlankScreenInLightGreyOnBlack) {
    for (int r = 1; r <= consoleRows; ++r)
        for (int c = 1; c <= consoleColumns; ++c) expectCell(c, r, ' ', 7, 0);
    expectCursor(1, 1);
    EXPECT_EQ(currentTextColour(), 7);
    EXPECT_EQ(currentTextBackground(), 0);
    EXPECT_FALSE(awaitingKeyboardInput());
}

TEST_F(ConsoleTest, TextIsWrittenAtTheCursorInTheCurrentColoursAndWrapsAfterColumn80) {
    setTextColour(14);
    setTextBackground(1);
    moveCursor(78, 3);
    writeText("abc");
    writeChar(219);
    expectCell(78, 3, 'a', 14, 1);
    expectCell(79, 3, 'b', 14, 1);
    expectCell(80, 3, 'c', 14, 1);
    expectCell(1, 4, static_cast<char>(219), 14, 1);
    expectCell(77, 3, ' ', 7, 0);
    expectCursor(2, 4);
}

TEST_F(ConsoleTest, WritingPastRow25ScrollsTheScreenUpOneRow) {
    moveCursor(1, 1);
    writeText("top row");
    moveCursor(1, 2);
    writeText("second row");
    moveCursor(1, 25);
    writeText("bottom row");
    setTextColour(12);
    setTextBackground(5);
    writeChar(10);  // a line feed on the bottom row scrolls
    EXPECT_EQ(rowText(1, 1, 10), "second row");
    EXPECT_EQ(rowText(24, 1, 10), "bottom row");
    expectCell(1, 24, 'b', 7, 0);  // the old rows keep their colours
    for (int c = 1; c <= consoleColumns; ++c) expectCell(c, 25, ' ', 12, 5);
    expectCursor(11, 25);

    // Writing in column 80 of row 25 wraps and scrolls as well.
    moveCursor(80, 25);
    writeChar('z');
    expectCell(80, 24, 'z', 12, 5);
    EXPECT_EQ(rowText(23, 1, 10), "bottom row");
    expectCursor(1, 25);
    EXPECT_EQ(rowText(25), std::string(80, ' '));
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorAndPrintNothing) {
    struct Case {
        uint8_t character;
        int startColumn, startRow;
        int column, row;
    };
    const Case cases[] = {
        {7, 5, 5, 5, 5},      // bell: nothing at all
        {8, 5, 5, 4, 5},      // back one column
        {8, 1, 5, 1, 5},      // not past column 1
        {10, 5, 5, 5, 6},     // next row, same column
        {13, 5, 5, 1, 5},     // column 1
        {10, 80, 25, 80, 25}  // next row at the bottom: scrolls, the cursor stays on row 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << int(c.character) << " at " << c.startColumn << ","
                                        << c.startRow);
        clearConsole();
        moveCursor(static_cast<uint8_t>(c.startColumn), static_cast<uint8_t>(c.startRow));
        writeChar(c.character);
        expectCursor(c.column, c.row);
        EXPECT_TRUE(screenIsBlank());
    }
    EXPECT_TRUE(host.tones.empty());  // the bell does not sound

    // Mixed into text, as the game's own lines use them.
    clearConsole();
    writeText("abcd\b\bX\r\nY\a");
    EXPECT_EQ(rowText(1, 1, 5), "abXd ");
    EXPECT_EQ(rowText(2, 1, 2), "Y ");
    expectCursor(2, 2);
}

TEST_F(ConsoleTest, EndLineGoesToColumn1OfTheNextRow) {
    moveCursor(40, 7);
    endLine();
    expectCursor(1, 8);
    moveCursor(40, 25);
    writeChar('q');
    endLine();
    expectCursor(1, 25);
    expectCell(40, 24, 'q', 7, 0);
}

TEST_F(ConsoleTest, CursorPositionsOffTheScreenAreIgnored) {
    const int offScreen[][2] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}, {255, 255}, {0, 0}, {81, 26}, {1, 255}};
    for (const auto& position : offScreen) {
        SCOPED_TRACE(testing::Message() << position[0] << "," << position[1]);
        moveCursor(10, 10);
        moveCursor(static_cast<uint8_t>(position[0]), static_cast<uint8_t>(position[1]));
        expectCursor(10, 10);
    }
    moveCursor(80, 25);
    expectCursor(80, 25);
    moveCursor(1, 1);
    expectCursor(1, 1);
}

TEST_F(ConsoleTest, ColoursAreMaskedToWhatTheAttributeHolds) {
    setTextColour(23);
    setTextBackground(9);
    EXPECT_EQ(currentTextColour(), 7);
    EXPECT_EQ(currentTextBackground(), 1);
    setTextColour(15);
    setTextBackground(7);
    EXPECT_EQ(currentTextColour(), 15);
    EXPECT_EQ(currentTextBackground(), 7);
}

TEST_F(ConsoleTest, ClearingBlanksEveryCellInTheCurrentColours) {
    writeText("some text");
    moveCursor(30, 20);
    setTextColour(14);
    setTextBackground(2);
    clearConsole();
    for (int r = 1; r <= consoleRows; ++r)
        for (int c = 1; c <= consoleColumns; ++c) expectCell(c, r, ' ', 14, 2);
    expectCursor(1, 1);
}

TEST_F(ConsoleTest, ColoursAreKeptAcrossGraphicsModeAndBack) {
    setTextColour(15);
    setTextBackground(4);
    writeText("before graphics");
    initGraphics();
    restoreTextMode();
    EXPECT_EQ(currentTextColour(), 15);
    EXPECT_EQ(currentTextBackground(), 4);
    // The return to text mode leaves a cleared screen, blank in those colours.
    expectCell(1, 1, ' ', 15, 4);
    expectCell(80, 25, ' ', 15, 4);
    expectCursor(1, 1);
    writeChar('x');
    expectCell(1, 1, 'x', 15, 4);
}

TEST_F(ConsoleTest, VisibleChangesMoveTheScreenRevision) {
    unsigned long before = screenRevision();
    writeChar('a');
    EXPECT_GT(screenRevision(), before);
    before = screenRevision();
    moveCursor(5, 5);
    EXPECT_GT(screenRevision(), before);
    before = screenRevision();
    writeChar(13);
    EXPECT_GT(screenRevision(), before);
    before = screenRevision();
    clearConsole();
    EXPECT_GT(screenRevision(), before);
}

// ---- line input ----

TEST_F(ConsoleTest, ALineIsEchoedInTheCurrentColoursAndEnterEndsIt) {
    moveCursor(32, 1);
    setTextColour(14);
    setTextBackground(1);
    host.queueKeys("c:\\data\\\r");
    std::string line = "old";
    readLine(line);
    EXPECT_EQ(line, "c:\\data\\");
    EXPECT_EQ(rowText(1, 32, 39), "c:\\data\\");
    for (int c = 32; c <= 39; ++c) expectCell(c, 1, rowText(1, c, c)[0], 14, 1);
    expectCell(40, 1, ' ', 7, 0);
    expectCursor(1, 2);
    EXPECT_FALSE(awaitingKeyboardInput());
}

TEST_F(ConsoleTest, BackspaceAndEscEraseOnScreenAndInTheLine) {
    setTextColour(14);
    setTextBackground(1);
    moveCursor(10, 3);
    // Backspace on an empty line does nothing; "abc", back two, "d".
    host.queueKeys("\babc\b\bd\r");
    std::string line;
    readLine(line);
    EXPECT_EQ(line, "ad");
    EXPECT_EQ(rowText(3, 9, 14), " ad   ");
    expectCell(12, 3, ' ', 14, 1);  // the erased 'c' became a blank in the input colours
    expectCell(13, 3, ' ', 7, 0);   // never written

    // Esc takes back the whole line; typing goes on where it began.
    moveCursor(10, 5);
    host.queueKeys("hello");
    host.queueKeys("\x1b");
    host.queueKeys("ok\r");
    readLine(line);
    EXPECT_EQ(line, "ok");
    EXPECT_EQ(rowText(5, 10, 16), "ok     ");
    expectCursor(1, 6);

    // Esc alone gives an empty line.
    host.queueKeys("gone\x1b\r");
    readLine(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(rowText(6, 1, 5), "     ");
}

TEST_F(ConsoleTest, ExtendedAndControlKeysAreIgnored) {
    moveCursor(1, 10);
    host.queueKeys("a");
    host.queueExtendedKey(72);  // up arrow: scan code 72 must not come out as 'H'
    host.queueExtendedKey(59);  // F1
    host.queueKeys("\t\x01\x1a\n");
    host.queueKeys("b\r");
    std::string line;
    readLine(line);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(rowText(10, 1, 4), "ab  ");
    EXPECT_EQ(keysWaiting(), 0);
}

TEST_F(ConsoleTest, HighCodePage437CharactersAreTyped) {
    host.queueKeys("\xe0\xdb~\r");
    std::string line;
    readLine(line);
    EXPECT_EQ(line, "\xe0\xdb~");
    EXPECT_EQ(consoleCell(1, 1).character, 224);
}

TEST_F(ConsoleTest, AtMost126CharactersAreTaken) {
    std::string typed;
    for (int i = 0; i < 130; ++i) typed.push_back(static_cast<char>('A' + i % 26));
    host.queueKeys(typed + "\r");
    std::string line;
    readLine(line);
    EXPECT_EQ(line, typed.substr(0, 126));
    EXPECT_EQ(rowText(1), typed.substr(0, 80));
    EXPECT_EQ(rowText(2, 1, 47), typed.substr(80, 46) + " ");
    expectCursor(1, 3);

    // At the limit, Backspace still works and makes room for one more.
    host.queueKeys(typed.substr(0, 126) + "XY\b!\r");
    readLine(line);
    EXPECT_EQ(line, typed.substr(0, 125) + "!");
}

TEST_F(ConsoleTest, ErasingFollowsAnEchoThatWrappedAndScrolled) {
    // The line starts at column 75 of the bottom row: its echo wraps and
    // scrolls the screen up, and Backspace and Esc must still find it.
    setTextBackground(1);
    moveCursor(75, 25);
    host.queueKeys("0123456789");
    host.queueKeys("\b\b\b\b\b");  // back to "01234": the wrapped part is gone
    std::string line;
    host.queueKeys("\r");
    readLine(line);
    EXPECT_EQ(line, "01234");
    EXPECT_EQ(rowText(24, 75, 80), "01234 ");
    EXPECT_EQ(rowText(25, 1, 6), "      ");
    expectCursor(1, 25);

    moveCursor(78, 25);
    host.queueKeys("abcdefgh\x1bZ\r");
    readLine(line);
    EXPECT_EQ(line, "Z");
    EXPECT_EQ(rowText(23, 75, 80), "01234 ");  // the first line, one more row up
    EXPECT_EQ(rowText(24, 78, 80), "Z  ");
    EXPECT_EQ(rowText(25, 1, 6), "      ");
    expectCursor(1, 25);
}

TEST_F(ConsoleTest, ALineCanBeReadAndDiscarded) {
    moveCursor(33, 1);
    host.queueKeys("xyz\r");
    readLine();
    EXPECT_EQ(rowText(1, 33, 35), "xyz");
    expectCursor(1, 2);
}

TEST_F(ConsoleTest, AwaitingInputIsClearedWhenTheRunEndsDuringALine) {
    host.queueKeys("abc");  // no Enter: the test host ends the run
    std::string line;
    EXPECT_THROW(readLine(line), ProgramExit);
    EXPECT_FALSE(awaitingKeyboardInput());
}

}  // namespace
