// The start-up settings menu: the data path and continuous update, on the
// text console before graphics mode is entered.
#include "text/settings_menu.h"

#include <cstdint>
#include <string>

#include "machine/bios_keys.h"
#include "machine/console.h"
#include "machine/keyboard.h"

namespace {

constexpr uint8_t fullBlock = 219;

// Both labels are 31 characters long, so each value starts in column 32.
constexpr char pathLabel[] = "1> Path to level data files  > ";
constexpr char updateLabel[] = "2> Use Continuous Update?    > ";
constexpr char choicePrompt[] = "[1]/[2]/[esc] Your Choice? >";
constexpr uint8_t valueColumn = 32;
static_assert(sizeof pathLabel - 1 == 31u);
static_assert(sizeof updateLabel - 1 == 31u);

// The width of the blue field laid over the old path: columns 32 to 75.
constexpr int pathFieldWidth = 44;

// What an empty path line turns into (not the start-up default).
constexpr char emptyPathFallback[] = "c:\\bdriv\\";

void drawMenu(const Settings& menu_settings) {
    setTextColour(15);
    setTextBackground(0);
    clearConsole();
    writeText(pathLabel + menu_settings.dataPath);
    endLine();
    writeText(updateLabel);
    writeChar(menu_settings.continuousUpdate ? 'Y' : 'N');
    endLine();
    writeText(choicePrompt);
}

// Reads keys until one of 1, 2 or Esc comes; Enter counts as Esc. Anything
// else is passed over, the 0 of an extended key as well, so its scan code is
// judged as a character of its own.
uint8_t readMenuChoice() {
    for (;;) {
        uint8_t key = readKey();
        if (key == keyEnter) key = keyEsc;
        if (key == '1' || key == '2' || key == keyEsc) return key;
    }
}

void editDataPath(Settings& menu_settings) {
    moveCursor(valueColumn, 1);
    setTextColour(1);
    writeText(std::string(pathFieldWidth, static_cast<char>(fullBlock)));
    setTextColour(14);
    moveCursor(valueColumn, 1);
    setTextBackground(1);
    // The old path is not offered for editing: what is typed replaces it.
    readLine(menu_settings.dataPath);
    if (menu_settings.dataPath.empty()) menu_settings.dataPath = emptyPathFallback;
}

uint8_t upperCase(uint8_t key) {
    if (key >= 'a' && key <= 'z') return static_cast<uint8_t>(key - 'a' + 'A');
    return key;
}

void editContinuousUpdate(Settings& menu_settings) {
    setTextColour(1);
    moveCursor(valueColumn, 2);
    writeChar(fullBlock);
    moveCursor(valueColumn, 2);
    uint8_t answer = 0;
    do {
        // Every key is echoed in the same cell, over the one before.
        answer = upperCase(readKey());
        moveCursor(valueColumn, 2);
        setTextColour(14);
        setTextBackground(1);
        writeChar(answer);
    } while (answer != 'Y' && answer != 'N');
    menu_settings.continuousUpdate = (answer == 'Y');
}

}  // namespace

void runSettingsMenu(Settings& menu_settings) {
    for (;;) {
        drawMenu(menu_settings);
        const uint8_t choice = readMenuChoice();
        if (choice == keyEsc) return;
        if (choice == '1')
            editDataPath(menu_settings);
        else
            editContinuousUpdate(menu_settings);
    }
}
