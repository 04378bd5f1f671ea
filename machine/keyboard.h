// The BIOS keyboard buffer of DOS characters. An extended key (function,
// cursor, keypad) is stored as two characters, 0 and then its scan code, and
// each is read separately.
#pragma once

#include <cstdint>

// True while a character waits; never blocks.
bool keyPressed();

// Waits for a character and takes it; no echo.
uint8_t readKey();

// For hosts: queue a typed character, or an extended key as 0 and its code.
void pushKey(uint8_t character);
void pushExtendedKey(uint8_t scan_code);
int keysWaiting();  // characters in the buffer
// The character `index` places from the front of the buffer (0: the next
// one read); for hosts that record what arrived.
uint8_t keyWaitingAt(int index);

// True while the game waits for typing: a blocking key read or a line
// input. The text screen's cursor blinks only then.
bool awaitingKeyboardInput();
void setAwaitingKeyboardInput(bool awaiting);

void resetKeyboard();
