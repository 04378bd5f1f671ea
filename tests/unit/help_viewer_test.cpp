// The help viewer: its four pages, the footer, the keys that choose a page,
// and the centring of texts.
#include "text/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "unit/test_host.h"
#include "unit/text_screen_checks.h"

namespace {

// A key as the keyboard gives it: a character, or 0 and a scan code.
struct Key {
    bool extended;
    uint8_t code;
};
Key plain(char c) { return {false, static_cast<uint8_t>(c)}; }
Key scan(uint8_t code) { return {true, code}; }

constexpr uint8_t scanUp = 72, scanPgUp = 73, scanLeft = 75, scanRight = 77, scanDown = 80, scanPgDn = 81;
constexpr uint8_t scanF1 = 59, scanHome = 71;

void queue(TestHost& host, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        if (key.extended)
            host.queueExtendedKey(key.code);
        else
            host.queueKeys(std::string(1, static_cast<char>(key.code)));
    }
}

struct HelpRun {
    TestHost host;
    HelpRun() {
        // The small logo drawn on the way out comes from this folder.
        settings.dataPath = "c:\\text\\basic\\varna\\";
        graphicsMode = vgaHighMode;
        setGraphicsMode(graphicsMode);
    }
    // Opens the viewer, presses the keys, and stops when the viewer waits
    // for the next one: the screen then shows the page the keys led to.
    void pressAndWait(const std::vector<Key>& keys) {
        queue(host, keys);
        runUntilKeysRunOut([] { showHelp(); });
    }
};

const std::string footerTail = " \x18 PgUp | \x19 PgDn | Varnastelle v.1.03vo Priveleged";

// Which page is on the screen, by the footer's label.
int pageShown() {
    const std::string label = consoleSpan(1, 6, 23);
    if (label == "Page 1") return 1;
    if (label == "Page 2") return 2;
    if (label == "Upshot") return 3;
    if (label == "Keys  ") return 4;
    return 0;
}

void expectFooter(const std::string& label, int label_colour) {
    EXPECT_EQ(consoleRowText(23), label + footerTail);
    EXPECT_EQ(colourDifference(1, 6, 23, label_colour, 0), "");
    EXPECT_EQ(colourDifference(7, 6 + static_cast<int>(footerTail.size()), 23, 7, 0), "");
    // The footer's line end leaves the cursor at the start of row 24.
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 24);
}

// Every page keeps to rows 1 to 22 and never reaches column 80 (a line of
// 80 characters would wrap and push the page down); row 23 is the footer
// alone and rows 24 and 25 stay empty.
void expectPageWithinItsRows(int last_row) {
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(consoleCell(80, row).character, ' ') << "row " << row;
    EXPECT_EQ(consoleRowText(24), "");
    EXPECT_EQ(consoleRowText(25), "");
    int last = 0;
    for (int row = 1; row <= 22; ++row)
        if (!consoleRowText(row).empty()) last = row;
    EXPECT_EQ(last, last_row);
}

TEST(HelpViewer, PageOneFixedLinesAndFooter) {
    HelpRun run;
    run.pressAndWait({});
    const std::string title =
        "VARNASTELLE v.1.04zu Release \xE0"
        "1";
    EXPECT_EQ(consoleRowText(1), std::string(24, ' ') + title);
    EXPECT_EQ(colourDifference(25, 55, 1, 15, 0), "");
    EXPECT_EQ(consoleRowText(2), "");
    const std::string credit = consoleRowText(3);
    EXPECT_NE(credit.find("the Varnastelle developers"), std::string::npos) << credit;
    // Centred: the first character in column 40 - (length div 2).
    const size_t credit_length = credit.size() - credit.find_first_not_of(' ');
    EXPECT_EQ(credit.find_first_not_of(' '), static_cast<size_t>(40 - static_cast<int>(credit_length) / 2 - 1));
    EXPECT_EQ(consoleCell(static_cast<int>(credit.find_first_not_of(' ')) + 1, 3).foreground, 7);
    EXPECT_EQ(consoleRowText(4), "");
    EXPECT_EQ(consoleRowText(5), "");
    EXPECT_EQ(consoleRowText(6), std::string(34, ' ') + "The Rules:");
    EXPECT_EQ(colourDifference(35, 44, 6, 3, 0), "");
    EXPECT_EQ(consoleRowText(7), "     (To get the Practical Upshot of all this, press P at any time)");
    EXPECT_EQ(consoleSpan(1, 71, 8), " (To see a listing of the Keys used in this game, press K at any time) ");
    EXPECT_EQ(colourDifference(1, 71, 8, 7, 0), "");
    EXPECT_EQ(consoleRowText(9), "");
    for (int row = 10; row <= 21; ++row) {
        EXPECT_NE(consoleRowText(row), "") << "row " << row;
        EXPECT_EQ(consoleCell(static_cast<int>(consoleRowText(row).find_last_not_of(' ')) + 1, row).foreground, 7);
    }
    // The four corners, pictured by pairs of blocks.
    bool corners_shown = false;
    for (int row = 10; row <= 21; ++row)
        if (consoleRowText(row).find("(\xDB\xDF, \xDB\xDC, \xDC\xDB, \xDF\xDB)") != std::string::npos)
            corners_shown = true;
    EXPECT_TRUE(corners_shown);
    expectPageWithinItsRows(21);
    expectFooter("Page 1", 4);
}

TEST(HelpViewer, PageTwoContinuesTheRules) {
    HelpRun run;
    run.pressAndWait({scan(scanPgDn)});
    EXPECT_EQ(pageShown(), 2);
    EXPECT_EQ(consoleRowText(1).rfind("at the end of a level", 0), 0u) << consoleRowText(1);
    EXPECT_EQ(colourDifference(1, 77, 1, 7, 0), "");
    expectPageWithinItsRows(22);
    expectFooter("Page 2", 4);
}

TEST(HelpViewer, UpshotPageHasFourteenLines) {
    HelpRun run;
    run.pressAndWait({plain('P')});
    EXPECT_EQ(consoleRowText(1), "The Practical Upshot:");
    EXPECT_EQ(colourDifference(1, 21, 1, 7, 0), "");
    expectPageWithinItsRows(14);
    expectFooter("Upshot", 4);
}

TEST(HelpViewer, KeysPageIsTheTemplate) {
    HelpRun run;
    run.pressAndWait({plain('K')});
    const char* const lines[] = {
        "Key Template:",
        "[D] : Pause Game",
        "[S] : Toggle Sound on/off",
        "<CR>, <SPC> : Place Cursour Block",
        "[\x18], [\x19], [\x1A], [\x1B] : Move cursour appropriate direction",
        "[PgUp], [PgDn], [Home], [End]: Move cursour appropriate diagonal direction",
        "[Esc], [E] : Quit the Game",
        "[F1] : Help Menu",
    };
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(consoleRowText(row), lines[row - 1]) << "row " << row;
        EXPECT_EQ(colourDifference(1, static_cast<int>(consoleRowText(row).size()), row, 7, 0), "");
    }
    expectPageWithinItsRows(8);
    expectFooter("Keys  ", 1);
}

TEST(HelpViewer, KeysPagePadsLinesTwoToFourTo49Characters) {
    TestHost host;
    clearConsole();
    // Blanks written by the page take this background; untouched cells keep
    // the black of the clearing.
    setTextBackground(3);
    drawKeysPage();
    for (int row = 2; row <= 4; ++row) {
        EXPECT_EQ(colourDifference(1, 49, row, 7, 3), "") << "row " << row;
        EXPECT_EQ(consoleCell(50, row).background, 0) << "row " << row;
    }
    EXPECT_EQ(consoleCell(14, 1).background, 0);  // line 1 is not padded
    EXPECT_EQ(cursorRow(), 9);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST(HelpViewer, PageKeysSelectPagesFromAnyPage) {
    // How each page is reached from the opening page 1.
    const std::vector<Key> reach[5] = {{}, {}, {scan(scanDown)}, {plain('p')}, {plain('k')}};
    struct Case {
        Key key;
        int page[5];  // the page shown after the key, from pages 1 to 4 (index 0 unused)
    };
    const Case cases[] = {
        {plain('P'), {0, 3, 3, 3, 3}},     {plain('p'), {0, 3, 3, 3, 3}},
        {plain('K'), {0, 4, 4, 4, 4}},     {plain('k'), {0, 4, 4, 4, 4}},
        {scan(scanUp), {0, 1, 1, 1, 1}},   {scan(scanLeft), {0, 1, 1, 1, 1}},
        {scan(scanPgUp), {0, 1, 1, 1, 1}}, {scan(scanRight), {0, 2, 2, 2, 2}},
        {scan(scanDown), {0, 2, 2, 2, 2}}, {scan(scanPgDn), {0, 2, 2, 2, 2}},
        {scan(scanF1), {0, 1, 2, 3, 4}},   {scan(scanHome), {0, 1, 2, 3, 4}},
        {plain('\r'), {0, 1, 2, 3, 4}},    {plain('x'), {0, 1, 2, 3, 4}},
        {plain(' '), {0, 1, 2, 3, 4}},     {plain('2'), {0, 1, 2, 3, 4}},
        {plain('H'), {0, 1, 2, 3, 4}},     {plain('M'), {0, 1, 2, 3, 4}},  // 77, the code of Right, as a plain key
    };
    for (const Case& c : cases) {
        for (int from = 1; from <= 4; ++from) {
            SCOPED_TRACE("key " + std::to_string(c.key.code) + (c.key.extended ? " (extended)" : "") + " on page " +
                         std::to_string(from));
            HelpRun run;
            std::vector<Key> keys = reach[from];
            keys.push_back(c.key);
            run.pressAndWait(keys);
            EXPECT_EQ(pageShown(), c.page[from]);
            EXPECT_FALSE(inGraphicsMode());
            EXPECT_EQ(keysWaiting(), 0);  // an extended key's scan code was taken with it
        }
    }
}

TEST(HelpViewer, ScanCodesAreNotTakenForLetters) {
    // Down is 0 then 80, the code of "P"; Left is 0 then 75, that of "K".
    HelpRun down;
    down.pressAndWait({scan(scanDown)});
    EXPECT_EQ(pageShown(), 2);
    EXPECT_EQ(consoleRowText(1).rfind("at the end of a level", 0), 0u);

    HelpRun left;
    left.pressAndWait({plain('K'), scan(scanLeft)});
    EXPECT_EQ(pageShown(), 1);
    EXPECT_EQ(consoleRowText(6), std::string(34, ' ') + "The Rules:");
}

TEST(HelpViewer, AnyOtherKeyClearsAndRedrawsTheSamePage) {
    HelpRun run;
    run.pressAndWait({plain('P'), plain('x'), plain('x')});
    // Drawn again on a cleared screen: the same fourteen lines, no leftovers.
    EXPECT_EQ(consoleRowText(1), "The Practical Upshot:");
    expectPageWithinItsRows(14);
    expectFooter("Upshot", 4);
}

TEST(HelpViewer, OpensInTextModeOnPageOneEvenAfterAnEarlierVisit) {
    HelpRun run;
    run.host.queueKeys("K\x1b");
    showHelp();
    run.pressAndWait({});
    EXPECT_EQ(pageShown(), 1);
}

TEST(HelpViewer, EnterDoesNotLeaveOnlyEscDoes) {
    HelpRun run;
    run.pressAndWait({plain('\r'), plain('\r')});
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_EQ(pageShown(), 1);

    HelpRun leave;
    leave.host.queueKeys("P\r\x1b");
    showHelp();  // returns
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(keysWaiting(), 0);
    // The small logo is drawn on the way back: "1 2 3" puts colour 1 at the
    // logo's first cell.
    EXPECT_EQ(pixelAt(500, 250), 1);
    EXPECT_EQ(pixelAt(504, 250), 2);
}

TEST(HelpViewer, HelpLeavesTheConsoleLightGreyOnBlack) {
    HelpRun run;
    setTextColour(14);
    run.host.queueKeys("\x1b");
    showHelp();
    EXPECT_EQ(currentTextColour(), 7);
    EXPECT_EQ(currentTextBackground(), 0);
}

TEST(WriteCentred, StartColumnFromTheTextLength) {
    struct Case {
        int left, right, length;
        int column;  // 0: off the screen, the cursor stays
    };
    const Case cases[] = {
        {1, 80, 31, 25},   {1, 80, 10, 35}, {1, 80, 1, 40}, {1, 80, 0, 40},  {1, 80, 79, 1},
        {1, 80, 80, 0},    {1, 80, 81, 0},  {1, 80, 82, 0}, {1, 80, 200, 0}, {1, 80, 255, 0},
        {10, 20, 4, 13},   {20, 10, 3, 14},  // (10 - 20) div 2 truncates toward zero: -5
        {-40, 121, 2, 39},                   // -40 + 80 - 1
        {300, 300, 0, 44},                   // 300 is 44 in the low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("left " + std::to_string(c.left) + " right " + std::to_string(c.right) + " length " +
                     std::to_string(c.length));
        TestHost host;
        clearConsole();
        moveCursor(3, 7);
        const std::string text =
            std::string(1, 'A') + std::string(static_cast<size_t>(c.length > 0 ? c.length - 1 : 0), 'b');
        writeCentred(static_cast<int16_t>(c.left), static_cast<int16_t>(c.right), 12, c.length ? text : "", 2);
        const int start_column = c.column ? c.column : 3;
        const int start_row = c.column ? 12 : 7;
        EXPECT_EQ(currentTextColour(), 2);
        if (c.length > 0) {
            EXPECT_EQ(consoleCell(start_column, start_row).character, 'A');
            EXPECT_EQ(consoleCell(start_column, start_row).foreground, 2);
        } else {
            EXPECT_EQ(cursorColumn(), start_column);
            EXPECT_EQ(cursorRow(), start_row);
        }
        if (c.length > 0 && c.length < 75 && start_column + c.length <= 80) {
            // No line end: the cursor sits right after the text.
            EXPECT_EQ(cursorColumn(), start_column + c.length);
            EXPECT_EQ(cursorRow(), start_row);
        }
    }
}

TEST(WriteCentred, RowOffTheScreenLeavesTheCursor) {
    TestHost host;
    clearConsole();
    moveCursor(5, 4);
    writeCentred(1, 80, 26, "abcd", 9);
    EXPECT_EQ(consoleSpan(5, 8, 4), "abcd");
}

}  // namespace
