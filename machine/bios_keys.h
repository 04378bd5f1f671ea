// The characters and scan codes the PC BIOS keyboard gives for its keys, by
// name: what the hosts' keymaps and the headless driver push into the
// keyboard buffer and what the game's screens read out of it. An extended
// key reaches the buffer as 0 and then its scan code (keyboard.h).
#pragma once

#include <array>
#include <cstdint>

// Ordinary characters of the keys that have no letter on them.
constexpr uint8_t keyBackspace = 8;
constexpr uint8_t keyTab = 9;
constexpr uint8_t keyEnter = 13;
constexpr uint8_t keyEsc = 27;
constexpr uint8_t keySpace = 32;

// Scan codes of extended keys. F1 to F10 follow each other, so do their
// Shift, Ctrl and Alt forms (scanF(n) and the rest below).
constexpr uint8_t scanF1 = 59;
constexpr uint8_t scanF5 = 63;
constexpr uint8_t scanF10 = 68;
// The cursor keys, grey and on the keypad with Num Lock off.
constexpr uint8_t scanHome = 71;
constexpr uint8_t scanUp = 72;
constexpr uint8_t scanPgUp = 73;
constexpr uint8_t scanLeft = 75;
constexpr uint8_t scanRight = 77;
constexpr uint8_t scanEnd = 79;
constexpr uint8_t scanDown = 80;
constexpr uint8_t scanPgDn = 81;
constexpr uint8_t scanInsert = 82;
constexpr uint8_t scanDelete = 83;
constexpr uint8_t scanShiftF1 = 84;
constexpr uint8_t scanCtrlF1 = 94;
constexpr uint8_t scanAltF1 = 104;
constexpr uint8_t scanAlt1 = 120;  // Alt+1 .. Alt+9 follow each other
constexpr uint8_t scanAlt0 = 129;
constexpr uint8_t scanF11 = 133;
constexpr uint8_t scanF12 = 134;

// F1..F10 (n = 1..10), plain and with Shift, Ctrl or Alt.
constexpr uint8_t scanF(int n) { return static_cast<uint8_t>(scanF1 + n - 1); }
constexpr uint8_t scanShiftF(int n) { return static_cast<uint8_t>(scanShiftF1 + n - 1); }
constexpr uint8_t scanCtrlF(int n) { return static_cast<uint8_t>(scanCtrlF1 + n - 1); }
constexpr uint8_t scanAltF(int n) { return static_cast<uint8_t>(scanAltF1 + n - 1); }

// Alt with a digit of the main block (0..9).
constexpr uint8_t scanAltDigit(int digit) { return digit == 0 ? scanAlt0 : static_cast<uint8_t>(scanAlt1 + digit - 1); }

// Alt with a letter gives the letter key's own scan code: a to z.
constexpr std::array<uint8_t, 26> letterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

// Ctrl with a letter (0 for a .. 25 for z) types a control character.
constexpr uint8_t ctrlLetter(int letter) { return static_cast<uint8_t>(1 + letter); }
