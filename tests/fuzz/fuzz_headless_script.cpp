// The whole game from its start-up menu, played by the headless driver with
// keys made from the input: every byte is a key, a wait, a raw or extended
// character, or a new time of day. Bounded so that one input plays in
// milliseconds: at most maxKeys keys and maxWaitMs of virtual time.
//
// The keys typed never include "/" or ".", so a data path typed in the menu
// stays inside drive C and the build folder: the game is never pointed at a
// device or a file outside them.
#include <algorithm>
#include <optional>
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

// One line of script as the headless driver's own parser reads it.
Command parsedLine(const std::string& text) {
    std::istringstream in(text);
    std::vector<Command> commands;
    try {
        commands = parseScript(in);
    } catch (const ScriptError& error) {
        fuzzFailure("the script line made from the input was refused: " + error.message);
    }
    if (commands.size() != 1) fuzzFailure("not one command: " + text);
    return commands.front();
}

// The script made from an input: its commands, parsed by the driver's parser
// once for each line that can occur and copied from then on, and with
// VARNA_FUZZ_SHOW its text.
class Script {
public:
    explicit Script(bool with_text) : with_text_(with_text) {}

    // A line that occurs often: parsed the first time only.
    void add(std::optional<Command>& parsed, const std::string& text) {
        if (!parsed) parsed = parsedLine(text);
        push(*parsed, text);
    }
    void add(const std::string& text) { push(parsedLine(text), text); }

    std::vector<Command> commands;
    std::string lines;  // the text, with VARNA_FUZZ_SHOW

private:
    void push(const Command& command, const std::string& line) {
        commands.push_back(command);
        commands.back().line = static_cast<int>(commands.size());
        if (with_text_) lines += line + '\n';
    }
    bool with_text_;
};

std::optional<Command> printableKeys[256], namedKeys[gameKeyCount], rawKeys[256], extendedKeys[256],
    waits[maxWaitMs + 1];
std::optional<Command> stateLine, screenLine, modeLine;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // VARNA_FUZZ_SHOW=1 prints the script made from the input and what it
    // printed, to replay a finding with varnastelle-headless.
    static const bool show = std::getenv("VARNA_FUZZ_SHOW") != nullptr;
    Script script(show);
    script.commands.reserve(size + 3);
    int keys = 0;
    int waited = 0;
    for (size_t i = 0; i < size && keys < maxKeys; ++i) {
        const uint8_t byte = data[i];
        const bool has_next = i + 1 < size;
        if (byte > 32 && byte < 127) {
            // A printable character stands for itself.
            const char c = (byte == '/' || byte == '.') ? '_' : static_cast<char>(byte);
            script.add(printableKeys[static_cast<uint8_t>(c)], "key " + std::string(1, c));
        } else if (byte < 0xD0) {
            script.add(namedKeys[byte % gameKeyCount], "key " + std::string(gameKeys[byte % gameKeyCount]));
        } else if (byte < 0xE8) {
            // Waits of 10 ms to 2.3 s, until the budget is spent.
            const int ms = std::min((byte - 0xD0 + 1) * 100 - 90, maxWaitMs - waited);
            if (ms <= 0) continue;
            waited += ms;
            script.add(waits[ms], "wait " + std::to_string(ms));
            continue;
        } else if (byte < 0xF0 && has_next) {
            const uint8_t code = data[++i];
            script.add(rawKeys[code], "key code:" + std::to_string(rawCode(code)));
        } else if (byte < 0xF8 && has_next) {
            const uint8_t code = data[++i];
            script.add(extendedKeys[code], "key code:0 code:" + std::to_string(code));
        } else if (byte < 0xFC && i + 2 < size) {
            // A new time of day: often just before midnight, or earlier than now.
            const int hours = byte == 0xF8 ? 23 : data[i + 1] % 24;
            const int minutes = byte == 0xF8 ? 59 : data[i + 2] % 60;
            const int seconds = byte == 0xF8 ? 59 : data[i + 1] % 60;
            const int hundredths = data[i + 2] % 100;
            i += 2;
            script.add("clock " + twoDigits(hours) + ':' + twoDigits(minutes) + ':' + twoDigits(seconds) + '.' +
                       twoDigits(hundredths));
            continue;
        } else {
            script.add(stateLine, "state");
            continue;
        }
        ++keys;
    }
    script.add(stateLine, "state");
    script.add(screenLine, "screen");
    script.add(modeLine, "mode");

    NullBuffer discard;
    std::ostringstream shown;
    std::ostream out(show ? static_cast<std::streambuf*>(shown.rdbuf()) : &discard);
    std::ostringstream err;
    const int code = runHeadlessCommands(std::move(script.commands), VARNA_FUZZ_DRIVE_C, out, err);
    if (show)
        std::fprintf(stderr, "--- script\n%s--- output\n%s%s", script.lines.c_str(), shown.str().c_str(),
                     err.str().c_str());
    if (err.str().find("varnastelle-headless:") != std::string::npos)
        fuzzFailure("the driver stopped on a fault of its own: " + err.str() + "\n" + script.lines);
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
