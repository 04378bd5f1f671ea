// The start-up settings menu, played key by key on the text console.
#include "text/settings_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "machine/console.h"
#include "unit/test_host.h"
#include "unit/text_screen_checks.h"

namespace {

const std::string pathLabel = "1> Path to level data files  > ";
const std::string updateLabel = "2> Use Continuous Update?    > ";
// Has no blank at its end, because consoleRowText cuts trailing blanks; the labels can keep
// theirs, as a value follows them.
const std::string prompt = "[1]/[2]/[esc] Your Choice? >";

void expectMenuScreen(const std::string& path, char update_letter) {
    EXPECT_EQ(consoleRowText(1), pathLabel + path);
    EXPECT_EQ(consoleRowText(2), updateLabel + update_letter);
    EXPECT_EQ(consoleRowText(3), prompt);
    for (int row = 4; row <= consoleRows; ++row) EXPECT_EQ(consoleRowText(row), "") << "row " << row;
    EXPECT_EQ(colourDifference(1, 31 + static_cast<int>(path.size()), 1, 15, 0), "");
    EXPECT_EQ(colourDifference(1, 32, 2, 15, 0), "");
    EXPECT_EQ(colourDifference(1, static_cast<int>(prompt.size()), 3, 15, 0), "");
}

TEST(SettingsMenu, ShowsBothItemsAndThePromptInWhiteOnBlack) {
    TestHost host;
    Settings menu_settings;
    setTextColour(4);  // whatever came before, the menu sets its own colours
    setTextBackground(2);
    // Esc makes the menu return, and its screen stays up to be read afterwards.
    host.queueKeys("\x1b");
    runSettingsMenu(menu_settings);
    expectMenuScreen("c:\\varna\\", 'Y');
    // The labels are 31 wide, so the values start in column 32.
    EXPECT_EQ(consoleCell(32, 1).character, 'c');
    EXPECT_EQ(consoleCell(32, 2).character, 'Y');
    // No line end after the prompt: the cursor waits right after it.
    EXPECT_EQ(cursorColumn(), static_cast<int>(prompt.size()) + 1);
    EXPECT_EQ(cursorRow(), 3);
}

TEST(SettingsMenu, EscOrEnterAtOnceKeepsTheDefaults) {
    for (const char* leave : {"\x1b", "\r"}) {
        // Traced as a number, 27 or 13, since neither key can be printed.
        SCOPED_TRACE(static_cast<int>(leave[0]));
        TestHost host;
        Settings menu_settings;
        host.queueKeys(leave);
        runSettingsMenu(menu_settings);  // returns: the menu has ended
        EXPECT_EQ(menu_settings.dataPath, "c:\\varna\\");
        EXPECT_TRUE(menu_settings.continuousUpdate);
    }
}

TEST(SettingsMenu, KeysOtherThanTheChoicesArePassedOver) {
    TestHost host;
    Settings menu_settings;
    // The y would answer the update question, but at the menu it is no choice. None of these keys
    // ends the menu, so the run stops only when the queue is empty.
    host.queueKeys("3ay \t\x08");
    host.queueExtendedKey(59);  // F1: the 0 is passed over, and so is 59 (";")
    runUntilKeysRunOut([&] { runSettingsMenu(menu_settings); });
    expectMenuScreen("c:\\varna\\", 'Y');
    // The cursor has not moved, so the keys were not echoed either.
    EXPECT_EQ(cursorColumn(), static_cast<int>(prompt.size()) + 1);
}

TEST(SettingsMenu, ExtendedKeyWithScanCode49Or50ActsAsTheDigit) {
    {
        TestHost host;
        Settings menu_settings;
        // The menu reads an extended key as two separate characters: it passes over the 0 and then
        // takes the 50 for item 2, which the n answers.
        host.queueExtendedKey(50);  // Alt+M: 0, then 50, the code of "2"
        host.queueKeys("n\x1b");
        runSettingsMenu(menu_settings);
        EXPECT_FALSE(menu_settings.continuousUpdate);
        expectMenuScreen("c:\\varna\\", 'N');
    }
    {
        TestHost host;
        Settings menu_settings;
        host.queueExtendedKey(49);  // Alt+N: 0, then 49, the code of "1"
        // The Enter ends the path line and the Esc then leaves the menu.
        host.queueKeys("d:\\lv\\\r\x1b");
        runSettingsMenu(menu_settings);
        EXPECT_EQ(menu_settings.dataPath, "d:\\lv\\");
    }
}

TEST(SettingsMenu, PathInputEchoesYellowOnBlueOverTheBlueField) {
    TestHost host;
    Settings menu_settings;
    // Without an Enter the run stops in the middle of the input, with the field still on the
    // screen.
    host.queueKeys("1d:\\lv\\");
    runUntilKeysRunOut([&] { runSettingsMenu(menu_settings); });
    // The label takes 31 columns and the six typed characters columns 32 to 37, so the cursor ends
    // in column 38, on the first block left.
    EXPECT_EQ(consoleSpan(1, 37, 1), pathLabel + "d:\\lv\\");
    EXPECT_EQ(colourDifference(32, 37, 1, 14, 1), "");
    // The rest of the 44 blocks (columns 32 to 75) still show, blue on black.
    EXPECT_EQ(consoleSpan(38, 75, 1), std::string(38, '\xDB'));
    EXPECT_EQ(colourDifference(38, 75, 1, 1, 0), "");
    EXPECT_EQ(consoleCell(76, 1).character, ' ');
    EXPECT_EQ(cursorColumn(), 38);
    EXPECT_EQ(cursorRow(), 1);
}

TEST(SettingsMenu, PathIsReplacedByTheTypedLineAndTheMenuRedrawn) {
    TestHost host;
    Settings menu_settings;
    host.queueKeys("1d:\\lv\\\r");
    runUntilKeysRunOut([&] { runSettingsMenu(menu_settings); });
    // The new path is in the settings while the menu still waits for its next choice; leaving the
    // menu is not needed to store it.
    EXPECT_EQ(menu_settings.dataPath, "d:\\lv\\");
    // Redrawn whole: the blocks are gone and everything is white on black.
    expectMenuScreen("d:\\lv\\", 'Y');
}

TEST(SettingsMenu, EmptyPathLineGivesTheFallbackNotTheDefault) {
    TestHost host;
    Settings menu_settings;
    host.queueKeys("1\r\x1b");
    runSettingsMenu(menu_settings);
    EXPECT_EQ(menu_settings.dataPath, "c:\\bdriv\\");
    expectMenuScreen("c:\\bdriv\\", 'Y');
}

TEST(SettingsMenu, EscInThePathInputErasesTheLineAndStays) {
    TestHost host;
    Settings menu_settings;
    host.queueKeys("1abcd\x1bxy");
    runUntilKeysRunOut([&] { runSettingsMenu(menu_settings); });
    // "abcd" was blanked in the input's colours; the field goes on after it.
    EXPECT_EQ(consoleSpan(32, 36, 1), "xy  \xDB");
    EXPECT_EQ(colourDifference(32, 35, 1, 14, 1), "");
    EXPECT_EQ(cursorColumn(), 34);
    EXPECT_EQ(cursorRow(), 1);

    // The first run broke off inside the input, before anything was stored. A second host resets
    // the machine and plays the same keys to the end, to show that the erased letters are not part
    // of the path.
    TestHost again;
    Settings second;
    again.queueKeys("1abcd\x1bxy\r\x1b");
    runSettingsMenu(second);
    EXPECT_EQ(second.dataPath, "xy");
}

TEST(SettingsMenu, ContinuousUpdateItemBlanksTheLetterWithABlueBlock) {
    TestHost host;
    Settings menu_settings;
    host.queueKeys("2");
    runUntilKeysRunOut([&] { runSettingsMenu(menu_settings); });
    // The old letter is covered while the question waits, and the cursor stands on the block,
    // where the answer will be echoed.
    EXPECT_EQ(consoleCell(32, 2).character, 0xDB);
    EXPECT_EQ(colourDifference(32, 32, 2, 1, 0), "");
    EXPECT_EQ(cursorColumn(), 32);
    EXPECT_EQ(cursorRow(), 2);
}

TEST(SettingsMenu, ContinuousUpdateEchoesOtherKeysUpperCasedAndKeepsWaiting) {
    struct Case {
        const char* keys;
        // Unsigned, so that 0xE0 compares as 224 and not as a negative char.
        uint8_t shown;
    };
    const Case cases[] = {
        {"a", 'A'}, {"z", 'Z'}, {"q", 'Q'}, {"5", '5'}, {"{", '{'}, {"\xE0", 0xE0}, {"ab", 'B'}, {"Y", 'Y'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TestHost host;
        Settings menu_settings;
        // Starts at false, so that only the Y case can turn it to true.
        menu_settings.continuousUpdate = false;
        host.queueKeys(std::string("2") + c.keys);
        runUntilKeysRunOut([&] { runSettingsMenu(menu_settings); });
        if (c.shown == 'Y') {
            // Answered: back at the redrawn menu.
            EXPECT_TRUE(menu_settings.continuousUpdate);
            expectMenuScreen("c:\\varna\\", 'Y');
        } else {
            // Still waiting for Y or N, the key shown in the same cell.
            EXPECT_FALSE(menu_settings.continuousUpdate);
            // Each new key replaces the last one in column 32: after "ab" it holds B and column 33
            // is still blank.
            EXPECT_EQ(consoleCell(32, 2).character, c.shown);
            EXPECT_EQ(colourDifference(32, 32, 2, 14, 1), "");
            EXPECT_EQ(consoleCell(33, 2).character, ' ');
            EXPECT_EQ(consoleRowText(3), prompt);
        }
    }
}

TEST(SettingsMenu, ContinuousUpdateTakesEitherCase) {
    struct Case {
        const char* keys;
        // The opposite of the result wherever a single answer is given, so an answer that was
        // ignored would show. The case "2n2y" asks twice, and the last answer stands.
        bool start;
        bool result;
        char letter;
    };
    const Case cases[] = {
        {"2n\x1b", true, false, 'N'},     {"2N\x1b", true, false, 'N'},  {"2y\x1b", false, true, 'Y'},
        {"2Y\x1b", false, true, 'Y'},     {"2xn\x1b", true, false, 'N'}, {"2n2y\r", true, true, 'Y'},
        {"2\x1bn\x1b", true, false, 'N'},  // Esc while answering does not leave
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TestHost host;
        Settings menu_settings;
        menu_settings.continuousUpdate = c.start;
        // The keys end with Esc or Enter at the menu so that it returns; running out of keys would
        // throw ProgramExit out of the test.
        host.queueKeys(c.keys);
        runSettingsMenu(menu_settings);
        EXPECT_EQ(menu_settings.continuousUpdate, c.result);
        expectMenuScreen("c:\\varna\\", c.letter);
    }
}

}  // namespace
