#include "machine/keyboard.h"

#include <deque>

#include "machine/machine.h"

namespace {
// The BIOS buffer holds 15 keys; ours holds any number so that a script or a
// fast typist never loses one.
std::deque<uint8_t> buffer;
bool awaitingInput = false;
}  // namespace

bool keyPressed() {
    if (!buffer.empty()) return true;
    currentHost().keyTestFoundNothing();
    return !buffer.empty();
}

uint8_t readKey() {
    if (buffer.empty()) {
        const bool was_awaiting = awaitingKeyboardInput();
        setAwaitingKeyboardInput(true);
        while (buffer.empty()) currentHost().waitForKey();
        setAwaitingKeyboardInput(was_awaiting);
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

uint8_t keyWaitingAt(int index) {
    return index >= 0 && static_cast<size_t>(index) < buffer.size() ? buffer[static_cast<size_t>(index)] : 0;
}

bool awaitingKeyboardInput() { return awaitingInput; }

void setAwaitingKeyboardInput(bool awaiting) {
    if (awaiting != awaitingInput) markScreenChanged();  // the host shows or hides the cursor
    awaitingInput = awaiting;
}

void resetKeyboard() {
    buffer.clear();
    awaitingInput = false;
}
