#include "unit/test_host.h"

#include <filesystem>

#include "game/game_state.h"
#include "machine/dos_files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/power_on.h"

TestHost::TestHost() {
    attachHost(*this);
    resetGameRecords();
    setDriveC(fixturePath(""));
}

void TestHost::keyTestFoundNothing() {
    ++now_ms;
    if (feedOnKeyTest) feedOne();
}

void TestHost::waitForKey() {
    if (pending.empty()) throw ProgramExit{-1, "test host: the game waits for a key and none is left"};
    feedOne();
}

void TestHost::feedOne() {
    if (pending.empty()) return;
    for (uint8_t character : pending.front()) pushKey(character);
    pending.pop_front();
}

TimeOfDay TestHost::timeOfDay() {
    const int64_t day_ms = now_ms % (24LL * 3600 * 1000);
    TimeOfDay t;
    t.hours = static_cast<int>(day_ms / 3600000);
    t.minutes = static_cast<int>(day_ms / 60000 % 60);
    t.seconds = static_cast<int>(day_ms / 1000 % 60);
    t.hundredths = static_cast<int>(day_ms / 10 % 100);
    return t;
}

void TestHost::delay(int delay_ms) { now_ms += delay_ms; }

void TestHost::speaker(int frequency_hz) { tones.push_back({frequency_hz, now_ms}); }

void TestHost::queueKeys(const std::string& characters) {
    for (char c : characters) pending.push_back({static_cast<uint8_t>(c)});
}

void TestHost::queueExtendedKey(uint8_t scan_code) { pending.push_back({0, scan_code}); }

void TestHost::setTime(int hours, int minutes, int seconds, int hundredths) {
    now_ms = ((hours * 60LL + minutes) * 60 + seconds) * 1000 + hundredths * 10;
}

std::string fixturePath(const std::string& relative) { return std::string(VARNA_TEST_FIXTURES) + "/" + relative; }

std::string testOutputPath(const std::string& file_name) {
    std::filesystem::create_directories(VARNA_TEST_OUTPUT);
    return std::string(VARNA_TEST_OUTPUT) + "/" + file_name;
}
