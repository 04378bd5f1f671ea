// The whole game from its start-up menu, played by the headless driver with
// keys made from the input: every byte is a key, a wait, a raw or extended
// character, or a new time of day. Bounded so that one input plays in
// milliseconds: at most maxKeys keys and maxWaitMs of virtual time.
//
// The keys typed never include "/" or ".", so a data path typed in the menu
// stays inside drive C and the build folder: the game is never pointed at a
// device or a file outside them.
#include <algorithm>
#include <sstream>
#include <streambuf>

#include "hosts/headless/run_script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int maxKeys = 600;
constexpr int maxWaitMs = 8000;

// The keys that matter to the game, so that plain bytes reach them often.
const char* const gameKeys[] = {
    "Enter", "Esc",  "Space",  "Backspace", "Tab", "Up", "Down", "Left", "Right", "Home", "End",
    "PgUp",  "PgDn", "Insert", "Delete",    "F1",  "F5", "F10",  "F12",  "s",     "c",    "d",
    "e",     "E",    "p",      "k",         "1",   "2",  "y",    "n",    "\\",    "S",
};
constexpr int gameKeyCount = sizeof gameKeys / sizeof gameKeys[0];

// A raw character for "code:N", never "/" nor ".".
int rawCode(uint8_t byte) { return (byte == '/' || byte == '.') ? '_' : byte; }

std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script;
    int keys = 0;
    int waited = 0;
    for (size_t i = 0; i < size && keys < maxKeys; ++i) {
        const uint8_t byte = data[i];
        const bool has_next = i + 1 < size;
        if (byte > 32 && byte < 127) {
            // A printable character stands for itself.
            const char c = (byte == '/' || byte == '.') ? '_' : static_cast<char>(byte);
            script += "key " + std::string(1, c) + '\n';
        } else if (byte < 0xD0) {
            script += "key " + std::string(gameKeys[byte % gameKeyCount]) + '\n';
        } else if (byte < 0xE8) {
            // Waits of 10 ms to 2.3 s, until the budget is spent.
            const int ms = std::min((byte - 0xD0 + 1) * 100 - 90, maxWaitMs - waited);
            if (ms <= 0) continue;
            waited += ms;
            script += "wait " + std::to_string(ms) + '\n';
            continue;
        } else if (byte < 0xF0 && has_next) {
            script += "key code:" + std::to_string(rawCode(data[++i])) + '\n';
        } else if (byte < 0xF8 && has_next) {
            script += "key code:0 code:" + std::to_string(data[++i]) + '\n';
        } else if (byte < 0xFC && i + 2 < size) {
            // A new time of day: often just before midnight, or earlier than now.
            const int hours = byte == 0xF8 ? 23 : data[i + 1] % 24;
            const int minutes = byte == 0xF8 ? 59 : data[i + 2] % 60;
            const int seconds = byte == 0xF8 ? 59 : data[i + 1] % 60;
            const int hundredths = data[i + 2] % 100;
            i += 2;
            script += "clock " + twoDigits(hours) + ':' + twoDigits(minutes) + ':' + twoDigits(seconds) + '.' +
                      twoDigits(hundredths) + '\n';
            continue;
        } else {
            script += "state\n";
            continue;
        }
        ++keys;
    }
    script += "state\nscreen\nmode\n";

    // VARNA_FUZZ_SHOW=1 prints the script made from the input and what it
    // printed, to replay a finding with varnastelle-headless.
    static const bool show = std::getenv("VARNA_FUZZ_SHOW") != nullptr;
    NullBuffer discard;
    std::ostringstream shown;
    std::ostream out(show ? static_cast<std::streambuf*>(shown.rdbuf()) : &discard);
    std::ostringstream err;
    const int code = runHeadlessScript(script, VARNA_FUZZ_DRIVE_C, out, err);
    if (show)
        std::fprintf(stderr, "--- script\n%s--- output\n%s%s", script.c_str(), shown.str().c_str(), err.str().c_str());
    if (err.str().find("varnastelle-headless:") != std::string::npos)
        fuzzFailure("the script made from the input was refused: " + err.str() + "\n" + script);
    switch (code) {
        case 0:                  // end of script, a quit, the missing-data-files notice
        case errorFileNotFound:  // a level file missing under a typed path
        case errorPathNotFound:
        case errorFileAccessDenied:
        case errorDiskRead:              // a file under a typed path read as a level file
        case errorInvalidNumericFormat:  // ... or as the logo picture
        case errorRangeCheck: break;
        default: fuzzFailure("exit code " + std::to_string(code) + ": " + err.str());
    }
    return 0;
}
