// Level set-up: the clock stamp, the level files and the start of a level.
#include "game/level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/random.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/machine.h"
#include "unit/test_host.h"

namespace {

// The fixture boards: level n's file in levels/start holds, at byte i, the
// colour (n + i) mod 16, so row 1 of LEV0.dat reads 0..7 and row 2 8..15.
Board fixtureBoard(int first_colour) {
    Board board;
    // The sum wraps at 16, so level 9's board begins 9 a b c d e f 0. Since 64 is a multiple of
    // 16, rows 1, 3, 5 and 7 are alike, and so are rows 2, 4, 6 and 8.
    for (int i = 0; i < boardSize * boardSize; ++i) board.cells[i] = static_cast<uint8_t>((first_colour + i) % 16);
    return board;
}

// A board of one colour, which no fixtureBoard equals. Tests put it in place before a load that
// must fail, so a single overwritten cell shows up afterwards.
Board filledBoard(uint8_t colour) {
    Board board;
    board.cells.fill(colour);
    return board;
}

// Boards are compared as text so that a failed check prints both in full: one hex digit per cell
// and a slash between rows, none after the last.
std::string rowsOf(const Board& board) {
    std::string text;
    for (int row = 1; row <= boardSize; ++row) {
        // The cap at 16 turns a cell above 15 into the "?" at index 16, so a bad cell shows up in
        // the text instead of indexing past the end of the digit string.
        for (int column = 1; column <= boardSize; ++column)
            text += "0123456789abcdef?"[std::min<int>(board.at(row, column), 16)];
        text += row < boardSize ? "/" : "";
    }
    return text;
}

// Hands the stop back to the caller so that its code and message can be checked. If the load
// returns normally, the failure is recorded without ending the test, and the empty ProgramExit
// lets the caller's remaining cases run. FAIL() would not compile here, because it returns without
// a value.
ProgramExit loadExpectingStop(const std::string& dos_name, Board& board) {
    try {
        loadLevelFile(dos_name, board);
    } catch (const ProgramExit& stop) {
        return stop;
    }
    ADD_FAILURE() << dos_name << " loaded without a stop";
    return {};
}

}  // namespace

// The stamp is the time written as decimal digits, two each for minutes, seconds and hundredths:
// 9:05:07.03 gives 9 * 1000000 + 5 * 10000 + 7 * 100 + 3 = 9050703.
TEST(ClockStamp, CountsHundredthsWithinAMinuteAndFallsBackAtMidnight) {
    TestHost host;
    struct Case {
        int hours, minutes, seconds, hundredths;
        int32_t stamp;
    };
    const Case cases[] = {
        {12, 0, 0, 0, 12000000},    {0, 0, 0, 0, 0}, {9, 5, 7, 3, 9050703},
        {23, 59, 59, 99, 23595999}, {0, 0, 0, 1, 1}, {13, 45, 10, 55, 13451055},
    };
    for (const Case& c : cases) {
        host.setTime(c.hours, c.minutes, c.seconds, c.hundredths);
        EXPECT_EQ(clockStamp(), c.stamp) << c.hours << ":" << c.minutes << ":" << c.seconds << "." << c.hundredths;
    }
    // One hundredth after the last one of the day the clock reads midnight.
    host.setTime(23, 59, 59, 99);
    // The argument is in milliseconds: 10 of them make the one hundredth that carries 23:59:59.99
    // over to 0:00:00.00.
    host.clock.advance(10);
    EXPECT_EQ(clockStamp(), 0);
    // Minute change: a jump forward, not a count of hundredths.
    host.setTime(10, 3, 59, 99);
    const int32_t before = clockStamp();
    host.clock.advance(10);
    // 10:03:59.99 stamps as 10035999 and 10:04:00.00 as 10040000, so one real hundredth shows as a
    // difference of 4001. Code that subtracts stamps has to expect such jumps.
    EXPECT_EQ(clockStamp() - before, 10000 - 5999);
}

TEST(LevelFileName, AppendsToTheDataPathAsTyped) {
    TestHost host;
    struct Case {
        const char* dataPath;
        int level;
        const char* name;
    };
    const Case cases[] = {
        {"c:\\varna\\", 0, "c:\\varna\\LEV0.dat"},
        {"c:\\varna\\", 3, "c:\\varna\\LEV3.dat"},
        {"c:\\varna\\", 10, "c:\\varna\\LEV10.dat"},
        {"c:\\varna\\", 15, "c:\\varna\\LEV15.dat"},
        // Typed without its closing backslash: nothing is added.
        {"c:\\varna", 3, "c:\\varnaLEV3.dat"},
        {"", 7, "LEV7.dat"},
    };
    for (const Case& c : cases) {
        // levelFileName takes only the level; the folder comes from the global settings, so it
        // must be set before each call.
        settings.dataPath = c.dataPath;
        EXPECT_EQ(levelFileName(c.level), c.name);
    }
}

TEST(LoadLevelFile, ReadsSixtyFourBytesRowByRow) {
    TestHost host;
    Board board;
    loadLevelFile("c:\\levels\\start\\varna\\LEV0.dat", board);
    EXPECT_EQ(rowsOf(board), "01234567/89abcdef/01234567/89abcdef/01234567/89abcdef/01234567/89abcdef");
    EXPECT_EQ(board.at(2, 1), 8);  // byte 8 is row 2, column 1
    EXPECT_EQ(board.at(1, 8), 7);
    // The same board is used again without being cleared, so the second load has to replace the
    // cells of the first.
    loadLevelFile("c:\\levels\\start\\varna\\LEV9.dat", board);
    EXPECT_EQ(rowsOf(board), rowsOf(fixtureBoard(9)));
}

TEST(LoadLevelFile, BytesAfterTheSixtyFourthAreNeverRead) {
    TestHost host;
    // 64 good bytes, then a line end, a 0, an end-of-file mark, 255 and text.
    Board board;
    // The extra bytes include values that are rejected when they stand among the first 64. A
    // reader that checked the whole file would stop here, and the uncaught ProgramExit would fail
    // the test.
    loadLevelFile("c:\\levels\\extra_bytes\\varna\\LEV0.dat", board);
    EXPECT_EQ(rowsOf(board), rowsOf(fixtureBoard(0)));
}

TEST(LoadLevelFile, RejectsBadFilesWithoutTouchingTheBoard) {
    TestHost host;
    struct Case {
        const char* file;
        int code;
        std::string message;  // the whole message, or its start for open failures
        bool whole;
    };
    // Messages give a position both ways: byte b is row b / 8 + 1, column b mod 8 + 1. Byte 37 is
    // 4 * 8 + 5, hence row 5, column 6; byte 10 is row 2, column 3.
    const Case cases[] = {
        {"c:\\levels\\short\\varna\\LEV0.dat", 100,
         "Runtime error 100: level file too short: 40 bytes of 64: c:\\levels\\short\\varna\\LEV0.dat", true},
        {"c:\\levels\\empty\\varna\\LEV0.dat", 100,
         "Runtime error 100: level file too short: 0 bytes of 64: c:\\levels\\empty\\varna\\LEV0.dat", true},
        // 216 at byte 37; a 199 later in the file is never reached.
        {"c:\\levels\\bad_byte\\varna\\LEV0.dat", 201,
         "Runtime error 201: bad byte 216 at row 5, column 6 (byte 37) of c:\\levels\\bad_byte\\varna\\LEV0.dat: "
         "level bytes are 200 to 215",
         true},
        // Eight lines of eight: the first line end is taken as cell (2, 1).
        {"c:\\levels\\eight_lines\\varna\\LEV0.dat", 201,
         "Runtime error 201: bad byte 13 at row 2, column 1 (byte 8) of c:\\levels\\eight_lines\\varna\\LEV0.dat: "
         "level bytes are 200 to 215",
         true},
        // An end-of-file mark among the 64 is a bad byte, not the end.
        {"c:\\levels\\mid_eof\\varna\\LEV0.dat", 201,
         "Runtime error 201: bad byte 26 at row 2, column 3 (byte 10) of c:\\levels\\mid_eof\\varna\\LEV0.dat: "
         "level bytes are 200 to 215",
         true},
        {"c:\\levels\\no_lev0\\varna\\LEV0.dat", 2, "Runtime error 002", false},
        {"c:\\levels\\no_data\\varna\\LEV0.dat", 3, "Runtime error 003", false},
    };
    for (const Case& c : cases) {
        // A fresh marker board for each case. In bad_byte the 37 bytes before the bad one are
        // good, so a reader that stored cells as it went would leave them behind in the board.
        Board board = filledBoard(11);
        const ProgramExit stop = loadExpectingStop(c.file, board);
        EXPECT_EQ(stop.code, c.code) << c.file;
        if (c.whole) {
            EXPECT_EQ(stop.message, c.message) << c.file;
        } else {
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 exactly when the message begins with the expected text.
            EXPECT_EQ(stop.message.rfind(c.message, 0), 0u) << c.file << ": " << stop.message;
        }
        EXPECT_EQ(rowsOf(board), rowsOf(filledBoard(11))) << c.file;
    }
}

// The outcome of one read: the board, or the stop with its message.
std::string outcomeOf(const std::function<Board()>& read) {
    // Success and failure both become one string, so two readers can be compared with a single
    // check. A board's text has only hex digits, question marks and slashes, so it cannot be
    // mistaken for one that begins with "stop".
    try {
        return rowsOf(read());
    } catch (const ProgramExit& stop) {
        return "stop " + std::to_string(stop.code) + ": " + stop.message;
    }
}

TEST(LevelBoardFromBytes, ReadsTheBytesAsTheFileReaderReadsTheFile) {
    TestHost host;
    const char* const fixtures[] = {"start", "extra_bytes", "short", "empty", "bad_byte", "eight_lines", "mid_eof"};
    for (const char* fixture : fixtures) {
        const std::string dos_name = std::string("c:\\levels\\") + fixture + "\\varna\\LEV0.dat";
        // Binary mode keeps the line ends and the end-of-file mark in these fixtures as they are;
        // text mode could alter them on some platforms.
        std::ifstream in(fixturePath(std::string("levels/") + fixture + "/varna/LEV0.dat"), std::ios::binary);
        ASSERT_TRUE(in) << fixture;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from_file = outcomeOf([&] {
            Board board;
            loadLevelFile(dos_name, board);
            return board;
        });
        // Both readers get the same DOS name because it is part of the error text, and the
        // messages are compared in full.
        EXPECT_EQ(outcomeOf([&] { return levelBoardFromBytes(bytes, dos_name); }), from_file) << fixture;
    }
    // Bytes past the 64th are never looked at, whatever they are.
    std::vector<uint8_t> bytes(64, 215);
    bytes.push_back(0);
    // File bytes 200 to 215 stand for colours 0 to 15, so 215 reads as 15.
    EXPECT_EQ(rowsOf(levelBoardFromBytes(bytes, "LEV0.dat")), rowsOf(filledBoard(15)));
    // Cuts off the 0 and one of the 64 good bytes, leaving a file one byte too short.
    bytes.resize(63);
    EXPECT_EQ(outcomeOf([&] { return levelBoardFromBytes(bytes, "LEV0.dat"); }),
              "stop 100: Runtime error 100: level file too short: 63 bytes of 64: LEV0.dat");
}

// Both limits lose cycle * level. In cycle 3 at level 13 that is 39, giving 30 - 39 = -9 and 25 -
// 39 = -14; the results are kept negative, not raised to zero.
TEST(StartLevel, LimitsFallWithLevelAndCycle) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\levels\\start\\varna\\";
    struct Case {
        int cycle, level, timeLimit, movesLimit;
    };
    const Case cases[] = {
        {1, 0, 30, 25}, {1, 5, 25, 20}, {1, 10, 20, 15}, {1, 12, 18, 13},  {1, 13, 17, 12},  {1, 15, 15, 10},
        {2, 0, 30, 25}, {2, 5, 20, 15}, {2, 10, 10, 5},  {2, 12, 6, 1},    {2, 13, 4, -1},   {2, 15, 0, -5},
        {3, 0, 30, 25}, {3, 5, 15, 10}, {3, 10, 0, -5},  {3, 12, -6, -11}, {3, 13, -9, -14}, {3, 15, -15, -20},
    };
    for (const Case& c : cases) {
        // startLevel moves on to the next level before it loads, so the state is set one below the
        // wanted level, which is -1 for level 0.
        gameState.level = static_cast<int8_t>(c.level - 1);
        gameState.cycle = static_cast<uint8_t>(c.cycle);
        // Values a fresh level does not have, so the checks for 0 and 50 below prove that
        // startLevel sets both counters itself.
        gameState.turnsUsed = 37;
        gameState.turnsAllowed = 3;
        startLevel();
        const std::string which = "cycle " + std::to_string(c.cycle) + " level " + std::to_string(c.level);
        EXPECT_EQ(gameState.level, c.level) << which;
        EXPECT_EQ(gameState.cycle, c.cycle) << which;
        EXPECT_EQ(gameState.timeLimit, c.timeLimit) << which;
        EXPECT_EQ(gameState.movesLimit, c.movesLimit) << which;
        EXPECT_EQ(gameState.turnsUsed, 0) << which;
        EXPECT_EQ(gameState.turnsAllowed, 50) << which;
        EXPECT_EQ(rowsOf(gameState.board), rowsOf(fixtureBoard(c.level))) << which;
        // The cursor cell is random, so only its range is checked here; the exact draws are tested
        // with known seeds further down.
        EXPECT_GE(gameState.cursorRow, 1) << which;
        EXPECT_LE(gameState.cursorRow, 8) << which;
        EXPECT_GE(gameState.cursorCol, 1) << which;
        EXPECT_LE(gameState.cursorCol, 8) << which;
    }
}

TEST(LevelLimits, ThirtyTicksAndTwentyFiveMovesLessCycleTimesLevel) {
    struct Case {
        int cycle, level, time, moves;
    };
    // The last case gives 255 * 15 = 3825, so 30 - 3825 = -3795 and 25 - 3825 = -3800. The limits
    // therefore need a type wider than 8 bits.
    const Case cases[] = {
        {1, 0, 30, 25},          {1, 15, 15, 10}, {2, 13, 4, -1},
        {3, 15, -15, -20},       {0, 9, 30, 25},  // the cycle after 255 wraps to 0
        {255, 15, -3795, -3800},                  // no lower bound
    };
    for (const Case& c : cases) {
        const LevelLimits limits = levelLimits(c.cycle, c.level);
        EXPECT_EQ(limits.time, c.time) << "cycle " << c.cycle << " level " << c.level;
        EXPECT_EQ(limits.moves, c.moves) << "cycle " << c.cycle << " level " << c.level;
    }
}

TEST(StartLevel, CyclesAfterLevelFifteenAndRestartsKeepTheCycle) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\levels\\start\\varna\\";
    struct Case {
        int levelBefore, cycleBefore, level, cycle;
    };
    const Case cases[] = {
        {-1, 1, 0, 1},                    // the first level of a game
        {15, 1, 0, 2},                    // after level 15: level 0 of the next cycle
        {15, 2, 0, 3},  {15, 255, 0, 0},  // the cycle is 8-bit unsigned and wraps
        {-1, 2, 0, 2},                    // restart of level 0: back from -1, the cycle kept
        {6, 2, 7, 2},                     // restart of level 7
        {14, 1, 15, 1},
    };
    for (const Case& c : cases) {
        // A restart uses the same path as moving on: the level is set one lower and startLevel
        // steps it up again. The cycle changes only when the step leaves level 15.
        gameState.level = static_cast<int8_t>(c.levelBefore);
        gameState.cycle = static_cast<uint8_t>(c.cycleBefore);
        startLevel();
        EXPECT_EQ(gameState.level, c.level) << "from level " << c.levelBefore << " cycle " << c.cycleBefore;
        EXPECT_EQ(gameState.cycle, c.cycle) << "from level " << c.levelBefore << " cycle " << c.cycleBefore;
        EXPECT_EQ(rowsOf(gameState.board), rowsOf(fixtureBoard(c.level)));
    }
    // After level 15 the limits are level 0's again.
    gameState.level = 15;
    gameState.cycle = 1;
    // The cycle becomes 2 here, but at level 0 the product cycle * level is 0, so the full 30 and
    // 25 come back.
    startLevel();
    EXPECT_EQ(gameState.timeLimit, 30);
    EXPECT_EQ(gameState.movesLimit, 25);
}

TEST(StartLevel, ARestartReloadsTheBoardFromTheFile) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\levels\\start\\varna\\";
    startLevel();
    // The test sets no level before the first start, and the steps below depend on being at level
    // 0, so any other level ends it here.
    ASSERT_EQ(gameState.level, 0);
    // In the file this cell is byte 19, colour 3, and the one at (8, 8) is byte 63, colour 15.
    // Both new values differ from these, so a restart that kept the old board would be noticed.
    gameState.board.at(3, 4) = 15;
    gameState.board.at(8, 8) = 0;
    gameState.level = wrap8(gameState.level - 1);
    startLevel();
    EXPECT_EQ(gameState.level, 0);
    EXPECT_EQ(rowsOf(gameState.board), rowsOf(fixtureBoard(0)));
}

TEST(StartLevel, DrawsTheCursorRowFirstThenTheColumn) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\levels\\start\\varna\\";
    for (uint32_t seed : {1u, 4660u, 12000000u, 987654321u}) {
        seedRandom(seed);
        const int row = 1 + randomBelow(8);
        const int column = 1 + randomBelow(8);
        // The third draw serves as a marker: after the same seed, it comes next only if startLevel
        // has used up exactly two.
        const int next = randomBelow(1000);
        seedRandom(seed);
        // Without this each seed would start one level further on; now all of them start level 0.
        gameState.level = -1;
        startLevel();
        EXPECT_EQ(gameState.cursorRow, row) << "seed " << seed;
        EXPECT_EQ(gameState.cursorCol, column) << "seed " << seed;
        // Exactly two draws were taken.
        EXPECT_EQ(randomBelow(1000), next) << "seed " << seed;
    }
    // The seeds above are only a test of the order when some give a row
    // and a column that differ.
    seedRandom(4660u);
    // The order in which the two draws are evaluated is not fixed, but it does not matter for a
    // test of inequality.
    EXPECT_NE(randomBelow(8), randomBelow(8));
}

TEST(StartLevel, StampsTheClockAndDrawsNothing) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\levels\\start\\varna\\";
    putPixel(100, 100, 14);
    setColour(4);
    setTextBackground(5);
    host.setTime(13, 45, 10, 55);
    // Taken after the pixel and the colours are set, so that only changes made by startLevel
    // itself could alter it.
    const unsigned long revision = screenRevision();
    startLevel();
    EXPECT_EQ(gameState.lastTickStamp, 13451055);
    // The screen that goes with a level start is the play loop's.
    EXPECT_EQ(screenRevision(), revision);
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(pixelAt(100, 100), 14);
    EXPECT_EQ(currentTextBackground(), 5);
}

TEST(StartLevel, ADataPathWithoutItsBackslashRunsIntoTheFileName) {
    TestHost host;
    graphicsMode = initGraphics();
    // levels/joined holds a file named varnaLEV3.dat.
    settings.dataPath = "c:\\levels\\joined\\varna";
    gameState.level = 2;
    startLevel();
    EXPECT_EQ(gameState.level, 3);
    // The expected board is the one that begins with colour 15, not level 3's usual one, so the
    // match proves that the joined name was opened and not LEV3.dat in the start folder.
    EXPECT_EQ(rowsOf(gameState.board), rowsOf(fixtureBoard(15)));
}

TEST(StartLevel, AMissingOrBadLevelFileStopsTheProgram) {
    TestHost host;
    graphicsMode = initGraphics();
    struct Case {
        const char* dataPath;
        int code;
    };
    const Case cases[] = {
        {"c:\\levels\\no_lev0\\varna\\", 2},
        {"c:\\levels\\no_data\\varna\\", 3},
        {"c:\\levels\\short\\varna\\", 100},
        {"c:\\levels\\eight_lines\\varna\\", 201},
    };
    for (const Case& c : cases) {
        settings.dataPath = c.dataPath;
        gameState.level = -1;
        gameState.board = filledBoard(9);
        // None of the expected codes is -1, so a start that returns without stopping fails the
        // check below.
        int code = -1;
        try {
            startLevel();
        } catch (const ProgramExit& stop) {
            code = stop.code;
        }
        EXPECT_EQ(code, c.code) << c.dataPath;
        // The game's own board must still be the marker: a failed load leaves the board in play as
        // it was.
        EXPECT_EQ(rowsOf(gameState.board), rowsOf(filledBoard(9))) << c.dataPath;
    }
}
