// The level file reader on any content, in memory: it either gives a board
// whose every cell is a colour 0..15 (exactly the first 64 bytes less 200),
// or stops with run-time error 100 (too short) or 201 (a byte outside
// 200..215) and hands over no board.
#include "game/level.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Short enough to be held without a heap allocation.
const std::string levelName = "LEV0.dat";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    // What the reader must conclude, judged byte by byte as it reads.
    int expected_error = 0;
    for (size_t index = 0; index < 64 && expected_error == 0; ++index) {
        if (index >= size) {
            expected_error = errorDiskRead;
        } else if (data[index] < 200 || data[index] > 215) {
            expected_error = errorRangeCheck;
        }
    }

    Board board;
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col) board.at(row, col) = static_cast<uint8_t>((row + col) & 15);
    const Board before = board;

    try {
        board = levelBoardFromBytes(bytes, levelName);
    } catch (const ProgramExit& stop) {
        if (stop.code != expected_error)
            fuzzFailure("stopped with " + std::to_string(stop.code) + ", expected " + std::to_string(expected_error));
        if (stop.message.rfind("Runtime error ", 0) != 0 || stop.message.find(levelName) == std::string::npos)
            fuzzFailure("message does not name the error and the file: " + stop.message);
        if (board != before) fuzzFailure("a failed read changed the board");
        return 0;
    }
    if (expected_error != 0) fuzzFailure("a bad file loaded; expected error " + std::to_string(expected_error));
    for (int row = 1; row <= 8; ++row) {
        for (int col = 1; col <= 8; ++col) {
            const uint8_t cell = board.at(row, col);
            if (cell > 15) fuzzFailure("cell outside 0..15");
            if (cell != data[(row - 1) * 8 + (col - 1)] - 200) fuzzFailure("cell differs from its byte");
        }
    }
    return 0;
}
