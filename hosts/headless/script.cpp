/*
 * Turns script text into a list of checked Commands and key names into the characters they queue.
 * parseScript drops blank and comment lines and gives the others to parseLine, which splits off
 * the command's name, finds its row in commandParsers and lets that row's function check the
 * arguments and fill the Command. Mistakes go through fail, whose exception abandons the whole
 * parse, so a caller never gets a partial list. The helpers that convert text return false instead
 * and leave the wording to their callers.
 */
#include "hosts/headless/script.h"

#include <charconv>
#include <sstream>

#include "machine/bios_keys.h"
#include "machine/cp437.h"
#include "program/state_json.h"

namespace {

// Names are compared exactly, case included: "Enter" is known, "enter" is not.
struct NamedKey {
    const char* name;
    bool extended;  // 0 first, then the code
    uint8_t code;
};

// The characters the BIOS gives for these keys, the same as the window host.
constexpr NamedKey namedKeys[] = {
    {"Enter", false, keyEnter},   {"Esc", false, keyEsc},
    {"Space", false, keySpace},   {"Backspace", false, keyBackspace},
    {"Tab", false, keyTab},       {"Up", true, scanUp},
    {"Down", true, scanDown},     {"Left", true, scanLeft},
    {"Right", true, scanRight},   {"Home", true, scanHome},
    {"End", true, scanEnd},       {"PgUp", true, scanPgUp},
    {"PgDn", true, scanPgDn},     {"Insert", true, scanInsert},
    {"Delete", true, scanDelete}, {"F1", true, scanF(1)},
    {"F2", true, scanF(2)},       {"F3", true, scanF(3)},
    {"F4", true, scanF(4)},       {"F5", true, scanF(5)},
    {"F6", true, scanF(6)},       {"F7", true, scanF(7)},
    {"F8", true, scanF(8)},       {"F9", true, scanF(9)},
    {"F10", true, scanF(10)},     {"F11", true, scanF11},
    {"F12", true, scanF12},
};

// Callers rely on this not returning: parseLine ends with it and has no return value after it.
[[noreturn]] void fail(int line, const std::string& what) {
    throw ScriptError{"script line " + std::to_string(line) + ": " + what};
}

// A whole decimal number, nothing else.
bool parseNumber(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus, so a plus is stepped over here: "+5" gives 5.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Both tests are needed: "12x" converts to 12 without an error but stops at the x, while a
    // number too big for 64 bits gives an error.
    return error == std::errc{} && end == last;
}

// Splits at any run of white space, so no word is ever empty.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// HH:MM:SS.hh as milliseconds after midnight.
bool parseTimeOfDay(const std::string& text, int64_t& milliseconds) {
    // The fixed length keeps the substr calls below in range, and makes leading zeros necessary:
    // "9:00:00.00" is refused.
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return false;
    int64_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    if (!parseNumber(text.substr(0, 2), hours) || !parseNumber(text.substr(3, 2), minutes) ||
        !parseNumber(text.substr(6, 2), seconds) || !parseNumber(text.substr(9, 2), hundredths))
        return false;
    if (hours > 23 || minutes > 59 || seconds > 59 || hundredths > 99) return false;
    // Two characters can hold a sign, so "-5" gets through parseNumber and is stopped here.
    if (hours < 0 || minutes < 0 || seconds < 0 || hundredths < 0) return false;
    // 12:00:00.00 gives 43200000, and the latest time, 23:59:59.99, gives 86399990.
    milliseconds = ((hours * 60 + minutes) * 60 + seconds) * 1000 + hundredths * 10;
    return true;
}

// The characters of "type" text: UTF-8 turned back into PC characters, so
// that a script may type an accented letter as it shows on screen.
bool typedCharacters(const std::string& text, std::vector<uint8_t>& out) {
    std::vector<char32_t> code_points;
    if (!decodeUtf8(text, code_points)) return false;
    for (char32_t code_point : code_points) {
        const std::optional<uint8_t> character = unicodeToCp437(code_point);
        if (!character) return false;
        // Characters are appended as they are converted, so after a false return `out` may hold
        // the start of the text. Callers must then discard it.
        out.push_back(*character);
    }
    return true;
}

// One line of a script, split: the command's name, the rest of the line
// (the text "type" types) and the rest's words.
struct Line {
    int number = 0;
    std::string name;
    // Blanks are kept here but lost in args: "type a  b" has the rest "a  b" and the args "a" and
    // "b".
    std::string rest;
    std::vector<std::string> args;

    // Parsers call this before they index args, which has no bounds check of its own.
    void expectArguments(size_t count, const char* usage) const {
        if (args.size() != count) fail(number, std::string("expected \"") + usage + "\"");
    }
    // `at` must be below args.size(). The limit of a million either way keeps the cast to int
    // exact; negative values pass, and a command with a narrower range checks it itself.
    int coordinate(size_t at, const char* usage) const {
        int64_t value = 0;
        if (!parseNumber(args[at], value) || value < -1000000 || value > 1000000)
            fail(number, "\"" + args[at] + "\" is no number; expected \"" + usage + "\"");
        return static_cast<int>(value);
    }
};

void parseClock(const Line& line, Command& command) {
    line.expectArguments(1, "clock HH:MM:SS.hh");
    if (!parseTimeOfDay(line.args[0], command.milliseconds))
        fail(line.number, "\"" + line.args[0] + "\" is no time of day; expected \"clock HH:MM:SS.hh\"");
}

void parseKeys(const Line& line, Command& command) {
    if (line.args.empty()) fail(line.number, "expected \"key NAME ...\"");
    for (const std::string& key : line.args) {
        const std::vector<uint8_t> characters = keyNameCharacters(key);
        if (characters.empty())
            fail(line.number, "unknown key \"" + key +
                                  "\": expected a printable character, Enter Esc Space Backspace Tab Up Down Left "
                                  "Right Home End PgUp PgDn Insert Delete F1..F12 or code:N (N 0 to 255)");
        // One name may add two characters: "key F1 a" queues 0, 59, 97.
        command.keys.insert(command.keys.end(), characters.begin(), characters.end());
    }
}

void parseType(const Line& line, Command& command) {
    if (!typedCharacters(line.rest, command.keys))
        fail(line.number, "\"type\" text holds a character that the PC character set does not have");
}

void parseWait(const Line& line, Command& command) {
    line.expectArguments(1, "wait MS");
    // The upper limit is 100 days, 8640000000 ms. That is too big for 32 bits, hence the LL on the
    // first factor.
    if (!parseNumber(line.args[0], command.milliseconds) || command.milliseconds < 0 ||
        command.milliseconds > 100LL * 24 * 3600 * 1000)
        fail(line.number, "\"" + line.args[0] + "\" is no number of milliseconds; expected \"wait MS\"");
}

// Named fields are checked here, so that a misspelt one stops the script
// before the game starts.
void parseState(const Line& line, Command& command) {
    // With no arguments the loop does nothing and fields stays empty, which stands for every
    // field.
    for (const std::string& field : line.args) {
        if (!isStateField(field)) {
            std::string known;
            for (std::string_view each : stateFieldNames()) known += (known.empty() ? "" : " ") + std::string(each);
            fail(line.number, "unknown state field \"" + field + "\": expected " + known);
        }
        for (const std::string& earlier : command.fields)
            if (earlier == field) fail(line.number, "state field \"" + field + "\" named twice");
        command.fields.push_back(field);
    }
}

// A command without arguments is its own usage text, so "mode x" fails with: expected "mode".
void parseBare(const Line& line, Command&) { line.expectArguments(0, line.name.c_str()); }

void parsePixel(const Line& line, Command& command) {
    line.expectArguments(2, "pixel X Y");
    command.x = line.coordinate(0, "pixel X Y");
    command.y = line.coordinate(1, "pixel X Y");
}

void parseCell(const Line& line, Command& command) {
    line.expectArguments(2, "cell COL ROW");
    command.x = line.coordinate(0, "cell COL ROW");
    command.y = line.coordinate(1, "cell COL ROW");
    // Cells count from 1, so "cell 0 1" is refused and "cell 80 25" is the last one accepted.
    if (command.x < 1 || command.x > 80 || command.y < 1 || command.y > 25)
        fail(line.number,
             "cell " + line.args[0] + " " + line.args[1] + " is off the screen: columns 1 to 80, rows 1 to 25");
}

// The name is a single word, so one with a blank in it counts as two arguments and is refused.
// Nothing is opened at this point.
void parseShot(const Line& line, Command& command) {
    line.expectArguments(1, "shot FILE");
    command.file = line.args[0];
}

struct CommandParser {
    const char* name;
    CommandKind kind;
    void (*parse)(const Line& line, Command& command);
};

// Names are matched whole, so the order of rows does not matter. A new command needs a row here, a
// CommandKind, and a mention in parseLine's "unknown command" message.
constexpr CommandParser commandParsers[] = {
    {"clock", CommandKind::clock, parseClock},   {"key", CommandKind::key, parseKeys},
    {"type", CommandKind::type, parseType},      {"wait", CommandKind::wait, parseWait},
    {"state", CommandKind::state, parseState},   {"screen", CommandKind::screen, parseBare},
    {"tones", CommandKind::tones, parseBare},    {"mode", CommandKind::mode, parseBare},
    {"pixel", CommandKind::pixel, parsePixel},   {"cell", CommandKind::cell, parseCell},
    {"shot", CommandKind::shot, parseShot},
};

// `text` must start with a non-blank character, as parseScript ensures; otherwise the name would
// come out empty.
Command parseLine(const std::string& text, int number) {
    Line line;
    line.number = number;
    const size_t name_end = text.find_first_of(" \t");
    line.name = text.substr(0, name_end);
    // Skips exactly one separator; further blanks belong to the rest.
    line.rest = name_end == std::string::npos ? std::string() : text.substr(name_end + 1);
    line.args = words(line.rest);
    for (const CommandParser& parser : commandParsers) {
        if (line.name != parser.name) continue;
        Command command;
        command.line = number;
        command.kind = parser.kind;
        parser.parse(line, command);
        return command;
    }
    fail(number, "unknown command \"" + line.name +
                     "\": expected clock, key, type, wait, screen, state, pixel, cell, shot, tones or mode");
}

}  // namespace

bool isOutputCommand(CommandKind kind) {
    switch (kind) {
        case CommandKind::clock:
        case CommandKind::key:
        case CommandKind::type:
        case CommandKind::wait: return false;
        // A kind not listed above counts as printing, so a new command that drives the game must
        // be added to those cases.
        default: return true;
    }
}

std::vector<uint8_t> keyNameCharacters(const std::string& name) {
    if (name.size() == 1) {
        const auto character = static_cast<uint8_t>(name[0]);
        // The blank is left out, as a script writes it "Space". A lone digit is the character, not
        // a code: "5" gives 53.
        if (character > 32 && character < 127) return {character};
        return {};
    }
    for (const NamedKey& key : namedKeys) {
        if (name == key.name) {
            if (key.extended) return {0, key.code};
            return {key.code};
        }
    }
    // One character of the PC set beyond ASCII, written as it shows ("é").
    std::vector<uint8_t> typed;
    if (typedCharacters(name, typed) && typed.size() == 1 && typed[0] >= 128) return typed;
    if (name.rfind("code:", 0) == 0) {
        int64_t value = 0;
        // "code:0" gives one character 0, not an empty result, so "code:0 code:59" queues the same
        // as "F1".
        if (parseNumber(name.substr(5), value) && value >= 0 && value <= 255) return {static_cast<uint8_t>(value)};
    }
    return {};
}

std::vector<Command> parseScript(std::istream& in) {
    std::vector<Command> commands;
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        // Counted before any line is skipped, so that messages give the line's place in the file.
        ++line;
        // Without this, a script with CR LF line ends would have "screen\r" as an unknown command.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Leading blanks are allowed; "type" keeps everything after its one
        // separating blank.
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] == '#') continue;
        commands.push_back(parseLine(text.substr(start), line));
    }
    return commands;
}
