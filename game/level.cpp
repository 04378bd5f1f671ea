// Level set-up: the time stamp of the clock, the level files and the start
// of every level (restarts included).
#include "game/level.h"

#include "game/random.h"
#include "machine/data_files.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/speaker_clock.h"

namespace {

constexpr int levelFileBytes = boardSize * boardSize;
constexpr int firstLevelByte = 200;  // black
constexpr int lastLevelByte = 215;   // white

}  // namespace

int32_t clockStamp() {
    const TimeOfDay now = getTimeOfDay();
    // Computed in 32 bits, the stamp's width; unsigned so that a strange
    // time of day wraps instead of overflowing.
    const uint32_t stamp = static_cast<uint32_t>(now.hours) * 1000000u + static_cast<uint32_t>(now.minutes) * 10000u +
                           static_cast<uint32_t>(now.seconds) * 100u + static_cast<uint32_t>(now.hundredths);
    return static_cast<int32_t>(stamp);
}

std::string levelFileName(int level) {
    // Joined with nothing in between: a data path typed without its closing
    // backslash runs straight into "LEV".
    return settings.dataPath + levelDataName(level);
}

Board readLevelBoard(TextFile& file) {
    // Read into a board of our own, so that no value outside 0..15 ever
    // reaches the game's board. Every byte is taken as it comes: a line end
    // among the first 64 is a cell, not a separator.
    Board loaded;
    for (int index = 0; index < levelFileBytes; ++index) {
        // The end-of-file test also answers true at an end-of-file mark
        // (26) in the middle of the file; that one is read and rejected as a
        // bad byte below.
        if (atEndOfFile(file) && file.peeked != 26) {
            runtimeError(errorDiskRead, "level file too short: " + std::to_string(index) + " bytes of " +
                                            std::to_string(levelFileBytes) + ": " + file.dosName);
        }
        const uint8_t byte = readChar(file);
        if (byte < firstLevelByte || byte > lastLevelByte) {
            const int row = 1 + index / boardSize;
            const int column = 1 + index % boardSize;
            runtimeError(errorRangeCheck, "bad byte " + std::to_string(byte) + " at row " + std::to_string(row) +
                                              ", column " + std::to_string(column) + " (byte " + std::to_string(index) +
                                              ") of " + file.dosName + ": level bytes are 200 to 215");
        }
        // The board is stored row by row, as the file is: byte i is cell i.
        loaded.cells[static_cast<size_t>(index)] = static_cast<uint8_t>(byte - firstLevelByte);
    }
    return loaded;
}

Board levelBoardFromBytes(std::span<const uint8_t> bytes, const std::string& dos_name) {
    TextFile file;
    openTextBytes(file, dos_name, bytes);
    return readLevelBoard(file);
}

void loadLevelFile(const std::string& dos_name, Board& board) {
    TextFile file;
    openTextFile(file, dos_name);
    // Handed over only when all 64 bytes were colour bytes.
    const Board loaded = readLevelBoard(file);
    closeTextFile(file);
    board = loaded;
}

LevelLimits levelLimits(int cycle, int level) {
    const int32_t tightening = static_cast<int32_t>(cycle) * level;
    return LevelLimits{wrap16(30 - tightening), wrap16(25 - tightening)};
}

void startLevel() {
    gameState.level = wrap8(gameState.level + 1);
    if (gameState.level == 16) {
        gameState.level = 0;
        gameState.cycle = static_cast<uint8_t>(gameState.cycle + 1);
    }
    gameState.turnsUsed = 0;
    gameState.turnsAllowed = 50;

    loadLevelFile(levelFileName(gameState.level), gameState.board);

    gameState.lastTickStamp = clockStamp();

    const LevelLimits limits = levelLimits(gameState.cycle, gameState.level);
    gameState.timeLimit = limits.time;
    gameState.movesLimit = limits.moves;

    // Two draws, the row first.
    gameState.cursorRow = wrap16(1 + randomBelow(boardSize));
    gameState.cursorCol = wrap16(1 + randomBelow(boardSize));
}
