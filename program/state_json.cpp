/*
 * Turns the global gameState and settings into one line of JSON. A table pairs each field name
 * with a function that reads the current value and returns it as finished JSON text. Both
 * stateJson overloads go through that table, one in table order and one by looking up the names
 * asked for, and build the line with appendField.
 */
#include "program/state_json.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "game/game_state.h"
#include "machine/cp437.h"

namespace {

// A JSON string of PC characters: quote and backslash escaped, control
// characters as \u00XX, characters above 127 as the Unicode they show as.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, characters above 127 would be negative and pass the test for
        // control characters below.
        const auto character = static_cast<uint8_t>(c);
        if (character == '"' || character == '\\') {
            out += '\\';
            out += c;
        } else if (character < 32 || character == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", character);
            out += escaped;
        } else {
            appendUtf8(out, cp437ToUnicode(character));
        }
    }
    return out + "\"";
}

std::string flag(bool value) { return value ? "true" : "false"; }

std::string number(int64_t value) { return std::to_string(value); }

// An array of one string per row, one hex digit per cell: a row that begins with cells 0, 10 and
// 15 begins "0af".
std::string boardJson() {
    std::string out = "[";
    for (int row = 1; row <= boardSize; ++row) {
        if (row > 1) out += ',';
        out += '"';
        for (int column = 1; column <= boardSize; ++column) {
            // A cell outside 0..15 would be a fault of the game: shown, not hidden.
            const uint8_t cell = gameState.board.at(row, column);
            out += cell < 16 ? "0123456789abcdef"[cell] : '?';
        }
        out += '"';
    }
    return out + "]";
}

// One string with a digit per entry, in index order.
std::string presenceJson() {
    std::string out = "\"";
    for (bool present : gameState.colourPresence) out += present ? '1' : '0';
    return out + "\"";
}

// The value function returns text that is inserted as it stands, so a string value must bring its
// own quotes and escapes. It is a plain function pointer, so a lambda in the table cannot capture
// anything.
struct Field {
    std::string_view name;
    std::string (*value)();
};

// The standard order of a whole "state" line.
const Field fields[] = {
    {"board", boardJson},
    {"timeLimit", [] { return number(gameState.timeLimit); }},
    {"movesLimit", [] { return number(gameState.movesLimit); }},
    {"cursorRow", [] { return number(gameState.cursorRow); }},
    {"cursorCol", [] { return number(gameState.cursorCol); }},
    {"level", [] { return number(gameState.level); }},
    {"cycle", [] { return number(gameState.cycle); }},
    {"lastTickStamp", [] { return number(gameState.lastTickStamp); }},
    {"elapsedTicks", [] { return number(gameState.elapsedTicks); }},
    {"movesMade", [] { return number(gameState.movesMade); }},
    {"levelOver", [] { return flag(gameState.levelOver); }},
    {"cursorColour", [] { return number(gameState.cursorColour); }},
    {"quitRequested", [] { return flag(gameState.quitRequested); }},
    {"score", [] { return number(gameState.score); }},
    {"soundOn", [] { return flag(gameState.soundOn); }},
    {"colourPresence", presenceJson},
    {"turnsUsed", [] { return number(gameState.turnsUsed); }},
    {"turnsAllowed", [] { return number(gameState.turnsAllowed); }},
    {"dataPath", [] { return jsonString(settings.dataPath); }},
    {"continuousUpdate", [] { return flag(settings.continuousUpdate); }},
};

// Matches the exact name, case included; null when there is none. The pointer leads into the
// static table and stays valid.
const Field* findField(std::string_view name) {
    for (const Field& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

void appendField(std::string& out, const Field& field) {
    // The text already holds the opening brace, so a length of 1 means that this is the first
    // field and takes no comma.
    if (out.size() > 1) out += ',';
    out += '"';
    out += field.name;
    out += "\":";
    out += field.value();
}

}  // namespace

const std::vector<std::string_view>& stateFieldNames() {
    // Built on the first call only; the views point at string literals, so they outlive every
    // caller.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> result;
        for (const Field& field : fields) result.push_back(field.name);
        return result;
    }();
    return names;
}

bool isStateField(std::string_view name) { return findField(name) != nullptr; }

std::string stateJson() {
    std::string out = "{";
    for (const Field& field : fields) appendField(out, field);
    return out + "}";
}

// An empty list gives "{}", and a name given twice is written twice. An unknown name throws, and
// the part built so far is lost.
std::string stateJson(const std::vector<std::string>& names) {
    std::string out = "{";
    for (const std::string& name : names) {
        const Field* field = findField(name);
        if (field == nullptr) throw std::invalid_argument("no state field \"" + name + "\"");
        appendField(out, *field);
    }
    return out + "}";
}
