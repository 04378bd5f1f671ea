/*
 * Plays the person at the keyboard: a queue holds one entry for each key press, and the game is
 * given the front entry when it blocks for a key or, if so set, when a key test finds none. Tones
 * are logged with the time of the inherited virtual clock, so a test can check their lengths.
 */
#include "unit/test_host.h"

#include <filesystem>

#include "game/game_state.h"
#include "machine/dos_files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/power_on.h"

TestHost::TestHost() : SilentHost(ProgramExit{-1, "test host: the game waits for a key and none is left"}) {
    // Comes first, because attaching resets the machine and drive C is set on it afterwards.
    attachHost(*this);
    resetGameRecords();
    setDriveC(fixturePath(""));
}

void TestHost::keyTestFoundNothing() {
    SilentHost::keyTestFoundNothing();
    if (feedOnKeyTest) feedOne();
}

void TestHost::waitForKey() {
    // With no key left, this call ends the run by throwing the ProgramExit given to the
    // constructor.
    if (pending.empty()) SilentHost::waitForKey();
    feedOne();
}

void TestHost::feedOne() {
    if (pending.empty()) return;
    // Both bytes of an extended key go in together, so the game finds the scan code right after
    // the 0 without a second wait.
    for (uint8_t character : pending.front()) pushKey(character);
    pending.pop_front();
}

void TestHost::speaker(int frequency_hz) { tones.push_back({frequency_hz, clock.elapsedMs()}); }

void TestHost::queueKeys(const std::string& characters) {
    for (char c : characters) pending.push_back({static_cast<uint8_t>(c)});
}

void TestHost::queueExtendedKey(uint8_t scan_code) { pending.push_back({0, scan_code}); }

void TestHost::setTime(int hours, int minutes, int seconds, int hundredths) {
    clock.setTimeOfDay(TimeOfDay{hours, minutes, seconds, hundredths});
}

std::string fixturePath(const std::string& relative) { return std::string(VARNA_TEST_FIXTURES) + "/" + relative; }

std::string testOutputPath(const std::string& file_name) {
    std::filesystem::create_directories(VARNA_TEST_OUTPUT);
    return std::string(VARNA_TEST_OUTPUT) + "/" + file_name;
}
