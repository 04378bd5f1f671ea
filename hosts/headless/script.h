// The scripts of the headless driver: one command a line, read whole before
// the game starts so that a mistake in a script is reported at once, with its
// line number, and never half-way through a game.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

enum class CommandKind { clock, key, type, wait, screen, state, pixel, cell, shot, tones, mode };

struct Command {
    CommandKind kind = CommandKind::screen;
    int line = 0;               // line number in the script, from 1
    std::vector<uint8_t> keys;  // key, type: the characters to queue
    int64_t milliseconds = 0;   // wait: how long; clock: time of day in ms
    int x = 0;                  // pixel X Y, cell COL ROW
    int y = 0;
    std::string file;  // shot
    // state: the fields to print, in this order; empty for every field.
    std::vector<std::string> fields;
};

// Keys, waits and clock settings drive the game; the others only print, and
// are the ones still carried out after the game has ended.
bool isOutputCommand(CommandKind kind);

// A script that cannot be run: the message names the line.
struct ScriptError {
    std::string message;
};

// Parses a whole script; throws ScriptError at the first bad line.
std::vector<Command> parseScript(std::istream& in);

// The characters a key name gives, as the window host's keyboard gives them
// ("Enter" 13, "F1" 0 then 59, "code:200" 200, "a" 97); empty when the name
// is unknown.
std::vector<uint8_t> keyNameCharacters(const std::string& name);
