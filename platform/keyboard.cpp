#include "platform/keyboard.h"

#include <deque>

#include "platform/console.h"
#include "platform/machine.h"

namespace {
// The BIOS buffer holds 15 keys; ours holds any number so that a script or a
// fast typist never loses one.
std::deque<uint8_t> buffer;
}  // namespace

bool keyPressed() {
    if (!buffer.empty()) return true;
    currentHost().keyTestFoundNothing();
    return !buffer.empty();
}

uint8_t readKey() {
    if (buffer.empty()) {
        const bool was_awaiting = consoleAwaitingInput();
        setConsoleAwaitingInput(true);
        while (buffer.empty()) currentHost().waitForKey();
        setConsoleAwaitingInput(was_awaiting);
    }
    const uint8_t character = buffer.front();
    buffer.pop_front();
    return character;
}

void pushKey(uint8_t character) { buffer.push_back(character); }

void pushExtendedKey(uint8_t scan_code) {
    buffer.push_back(0);
    buffer.push_back(scan_code);
}

int keysWaiting() { return static_cast<int>(buffer.size()); }

void resetKeyboard() { buffer.clear(); }
