// A host for unit tests: the silent host's virtual clock, a list of keys to
// hand out when the game blocks for one, and a log of speaker tones.
// Attaching it resets the whole machine and the game's records.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "hosts/doubles/silent_host.h"

struct ToneEvent {
    int frequency_hz;  // 0 is silence
    int64_t at_ms;     // elapsed virtual time
};

class TestHost : public SilentHost {
public:
    TestHost();  // attaches itself; drive C is tests/fixtures

    void keyTestFoundNothing() override;  // one virtual millisecond passes
    void waitForKey() override;           // hands out the next queued key, or ends the run
    void speaker(int frequency_hz) override;

    // Keys handed to the game one at a time when it blocks for one, or when
    // a key test finds the buffer empty and feedOnKeyTest is set.
    void queueKeys(const std::string& characters);
    void queueExtendedKey(uint8_t scan_code);
    bool feedOnKeyTest = false;

    void setTime(int hours, int minutes, int seconds, int hundredths);
    std::vector<ToneEvent> tones;

private:
    void feedOne();
    std::deque<std::vector<uint8_t>> pending;
};

// The folder of test fixtures, and a folder for files a test writes.
std::string fixturePath(const std::string& relative);
std::string testOutputPath(const std::string& file_name);
