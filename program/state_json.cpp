#include "program/state_json.h"

#include <cstdio>

#include "game/game_state.h"
#include "machine/cp437.h"

namespace {

// A JSON string of PC characters: quote and backslash escaped, control
// characters as \u00XX, characters above 127 as the Unicode they show as.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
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

}  // namespace

std::string stateJson() {
    const GameState& s = gameState;
    std::string out = "{\"board\":[";
    for (int row = 1; row <= boardSize; ++row) {
        if (row > 1) out += ',';
        out += '"';
        for (int column = 1; column <= boardSize; ++column) {
            // A cell outside 0..15 would be a fault of the game: shown, not hidden.
            const uint8_t cell = s.board.at(row, column);
            out += cell < 16 ? "0123456789abcdef"[cell] : '?';
        }
        out += '"';
    }
    out += "]";
    auto field = [&out](const char* name, const std::string& value) {
        out += ",\"";
        out += name;
        out += "\":";
        out += value;
    };
    field("timeLimit", std::to_string(s.timeLimit));
    field("movesLimit", std::to_string(s.movesLimit));
    field("cursorRow", std::to_string(s.cursorRow));
    field("cursorCol", std::to_string(s.cursorCol));
    field("level", std::to_string(s.level));
    field("cycle", std::to_string(s.cycle));
    field("lastTickStamp", std::to_string(s.lastTickStamp));
    field("elapsedTicks", std::to_string(s.elapsedTicks));
    field("movesMade", std::to_string(s.movesMade));
    field("levelOver", flag(s.levelOver));
    field("cursorColour", std::to_string(s.cursorColour));
    field("quitRequested", flag(s.quitRequested));
    field("score", std::to_string(s.score));
    field("soundOn", flag(s.soundOn));
    std::string presence = "\"";
    for (bool present : s.colourPresence) presence += present ? '1' : '0';
    field("colourPresence", presence + "\"");
    field("turnsUsed", std::to_string(s.turnsUsed));
    field("turnsAllowed", std::to_string(s.turnsAllowed));
    field("dataPath", jsonString(settings.dataPath));
    field("continuousUpdate", flag(settings.continuousUpdate));
    return out + "}";
}
