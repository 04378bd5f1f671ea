/*
 * Checks the pass of play one call at a time: the tick clock, the key tables, plantings, the time
 * and move limits, running out of turns, the pause and other modal screens, then opening a level
 * and whole short games. Most tests set the shared gameState by hand, push keys or move a virtual
 * clock, call runPlayPass, and read back the state, the keys still waiting and the tones. PlayHost
 * stands in for the machine, so time passes when a test or the game's own waits and tones move it.
 * SetUp starts from a stamp equal to the clock, so no tick comes until a test lets half a second
 * pass.
 */
#include "program/play_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <iterator>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "game/random.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "unit/test_host.h"

namespace {

// The test host with two additions: keys that arrive at a given virtual
// time (to hold the game in a pause, the help or the census for a while),
// and a stop for a game that would otherwise spin for ever.
class PlayHost : public TestHost {
public:
    // Runs each time the game looks for a key and finds none. The base host acts first, then a
    // timed release may deliver its keys, and the count stops a loop that would keep testing
    // without end.
    void keyTestFoundNothing() override {
        TestHost::keyTestFoundNothing();
        release();
        if (++key_tests > 5'000'000) throw ProgramExit{-2, "play test: the game spins without end"};
    }
    // With a release pending, a blocking wait jumps the clock straight to the release time, so a
    // minute in a pause costs no real time. After the jump the time test in release() holds and
    // the keys are pushed. With none pending the base host decides.
    void waitForKey() override {
        if (release_at_ms >= 0) {
            clock.advanceTo(release_at_ms);
            release();
            return;
        }
        TestHost::waitForKey();
    }
    // Holds one pending release at a time: a second call before the first has fired replaces both
    // its time and its keys. The time is on the host's elapsed clock, not relative to now.
    void releaseAt(int64_t at_ms, std::vector<uint8_t> keys) {
        release_at_ms = at_ms;
        release_keys = std::move(keys);
    }

    // Counts empty key tests over the life of the host. SetUp does not reset it, so cases looped
    // inside one test share the limit.
    long key_tests = 0;

private:
    // The pending time is cleared before the keys are pushed, so one release delivers its keys
    // once however often the game tests for a key afterwards.
    void release() {
        if (release_at_ms < 0 || clock.elapsedMs() < release_at_ms) return;
        release_at_ms = -1;
        for (uint8_t c : release_keys) pushKey(c);
    }
    // Negative means that no release is pending, which is why a release at time 0 is still
    // possible.
    int64_t release_at_ms = -1;
    std::vector<uint8_t> release_keys;
};

// The frequencies and lengths of the tones since the last call, as the
// driver prints them: a tone lasts until the next event.
std::vector<std::pair<int, int64_t>> takeTones(PlayHost& host) {
    std::vector<std::pair<int, int64_t>> out;
    for (size_t i = 0; i < host.tones.size(); ++i) {
        // A frequency of 0 is the speaker going silent. It is no tone itself, but its time ends
        // the one before: 300 Hz at 0 ms and silence at 5 ms give {300, 5}.
        if (host.tones[i].frequency_hz == 0) continue;
        // The last event has no successor, so its tone is measured up to the present moment; the
        // check below then fails, as that tone was never ended.
        const int64_t end = i + 1 < host.tones.size() ? host.tones[i + 1].at_ms : host.clock.elapsedMs();
        out.push_back({host.tones[i].frequency_hz, end - host.tones[i].at_ms});
    }
    EXPECT_TRUE(host.tones.empty() || host.tones.back().frequency_hz == 0) << "the speaker was left sounding";
    // Emptying the list is what makes the next call report just the tones made after this one.
    host.tones.clear();
    return out;
}
using Tones = std::vector<std::pair<int, int64_t>>;

// Puts the bytes straight into the keyboard buffer, past the host's queue. An extended key takes
// two, a 0 and then its scan code: {0, 77} is Right.
void pushAll(std::initializer_list<uint8_t> characters) {
    for (uint8_t c : characters) pushKey(c);
}

// A pass in the middle of level 0: a board that no single planting or scan
// can finish, a tick that is not due.
class PlayLoopTest : public ::testing::Test {
protected:
    // Also called inside tests to start each case afresh. It leaves the score, soundOn, levelOver,
    // quitRequested and the host's tones and clock as they are, so a test that depends on those
    // must set them itself after calling it.
    void SetUp() override {
        settings.dataPath = "c:\\play\\unit\\varna\\";
        // Cells alternate between 3 and 12, so no two side by side match. The cursor's cell (4, 4)
        // starts as 3 and the block is 5, so a cell that reads 5 afterwards proves a planting.
        for (int r = 1; r <= 8; ++r)
            for (int c = 1; c <= 8; ++c) gameState.board.at(r, c) = (r + c) % 2 == 0 ? 3 : 12;
        gameState.level = 0;
        gameState.cycle = 1;
        gameState.timeLimit = 30;
        gameState.movesLimit = 25;
        gameState.turnsUsed = 2;  // past the first block, so no small logo is read
        gameState.turnsAllowed = 50;
        gameState.cursorRow = 4;
        gameState.cursorCol = 4;
        gameState.cursorColour = 5;
        gameState.elapsedTicks = 0;
        gameState.movesMade = 0;
        // Taking the stamp from the clock as it stands keeps the first pass from finding a tick
        // due, whatever time the host has reached.
        gameState.lastTickStamp = clockStamp();
        seedRandom(1);
    }

    // n passes, each a quarter second after the one before: a tick every
    // second pass.
    void passes(int n, int64_t gap_ms = 250) {
        // The clock moves before the pass, so from a fresh stamp the first pass sees 25 hundredths
        // and the second sees 50, which is a tick. Tests therefore count two passes to a tick.
        for (int i = 0; i < n; ++i) {
            host.clock.advance(gap_ms);
            runPlayPass();
        }
    }

    PlayHost host;
};

// A stamp is the time of day written as decimal digits, hours, minutes, seconds and hundredths:
// 12:00:59.90 is 12005990. The digits jump at a minute, as seconds end at 59. The extreme values
// guard the subtraction: INT32_MIN minus INT32_MAX wrapped to 32 bits would be 1, which would look
// like a single hundredth and no tick.
TEST(TickDue, FiftyHundredthsOrAClockGoneBackwards) {
    struct {
        int32_t last, now;
        bool due;
        const char* what;
    } cases[] = {
        {12000000, 12000049, false, "49 hundredths"},
        {12000000, 12000050, true, "50 hundredths"},
        {12000000, 12000000, false, "same stamp"},
        {12005990, 12010000, true, "the minute changes 10 ms later: the stamp jumps by 4010"},
        {12595990, 13000000, true, "the hour changes"},
        {12003030, 12003029, true, "one hundredth backwards"},
        {23595990, 5, true, "midnight"},
        {INT32_MIN, INT32_MAX, true, "extremes forwards"},
        {INT32_MAX, INT32_MIN, true, "extremes backwards"},
        {INT32_MAX, INT32_MAX, false, "largest, no change"},
        {INT32_MIN, INT32_MIN + 49, false, "smallest plus 49"},
        {INT32_MIN, INT32_MIN + 50, true, "smallest plus 50"},
        {INT32_MAX - 49, INT32_MAX, false, "49 below the largest"},
        {-50, 0, true, "across zero"},
    };
    for (const auto& c : cases) EXPECT_EQ(tickDue(c.last, c.now), c.due) << c.what;
}

// What each key does in play, as the player presses it. An extended key's
// scan code can also arrive alone, as an ordinary character, when a key
// that reads one character (the title card, a notice) left it waiting.
struct KeyCase {
    uint8_t key;
    PlayCommand command;
    const char* what;
};

// Some codes stand here twice, once as a letter and once as a scan code, because they are the same
// byte: 83 is both 'S' and Delete. Both rows must name the same command.
const KeyCase ordinaryKeyCases[] = {
    {'S', PlayCommand::toggleSound, "S"},
    {'s', PlayCommand::toggleSound, "s"},
    {83, PlayCommand::toggleSound, "Delete's scan code alone is an S"},
    {'C', PlayCommand::recolour, "C"},
    {'c', PlayCommand::recolour, "c"},
    {67, PlayCommand::recolour, "F9's scan code alone is a C"},
    {27, PlayCommand::quit, "Esc"},
    {'E', PlayCommand::quit, "E"},
    {'e', PlayCommand::quit, "e"},
    {'D', PlayCommand::pause, "D"},
    {'d', PlayCommand::pause, "d"},
    {68, PlayCommand::pause, "F10's scan code alone is a D"},
    {13, PlayCommand::enterPlanting, "Enter"},
    {' ', PlayCommand::nothing, "Space"},
    {10, PlayCommand::nothing, "a line feed is no Enter"},
    {'P', PlayCommand::nothing, "Down's scan code alone is a P, which does nothing"},
    {'K', PlayCommand::nothing, "Left's scan code alone"},
    {'H', PlayCommand::nothing, "Up's scan code alone"},
    {'R', PlayCommand::nothing, "Insert's scan code alone: no planting"},
    {';', PlayCommand::nothing, "F1's scan code alone: no help"},
    {'?', PlayCommand::nothing, "F5's scan code alone: no census"},
    {'x', PlayCommand::nothing, "x"},
    {0, PlayCommand::nothing, "a lone 0"},
    {255, PlayCommand::nothing, "255"},
};

// These codes are looked up after a leading 0 has been read, so a number may mean something else
// than in the ordinary table: 83 toggles the sound there and does nothing here.
const KeyCase extendedKeyCases[] = {
    {59, PlayCommand::help, "F1"},
    {63, PlayCommand::census, "F5"},
    {72, PlayCommand::move, "Up"},
    {80, PlayCommand::move, "Down"},
    {75, PlayCommand::move, "Left"},
    {77, PlayCommand::move, "Right"},
    {71, PlayCommand::move, "Home"},
    {73, PlayCommand::move, "PgUp"},
    {79, PlayCommand::move, "End"},
    {81, PlayCommand::move, "PgDn"},
    {82, PlayCommand::insertPlanting, "Insert"},
    {83, PlayCommand::nothing, "Delete read whole: no sound toggle"},
    {68, PlayCommand::nothing, "F10 read whole: no pause"},
    {67, PlayCommand::nothing, "F9 read whole: no recolouring"},
    {76, PlayCommand::nothing, "the keypad's 5"},
    {74, PlayCommand::nothing, "grey minus"},
    {78, PlayCommand::nothing, "grey plus"},
    {60, PlayCommand::nothing, "F2"},
    {133, PlayCommand::nothing, "F11"},
    {13, PlayCommand::nothing, "Enter's code as a scan code"},
    {27, PlayCommand::nothing, "Esc's code as a scan code"},
    {'S', PlayCommand::nothing, "an S as a scan code"},
    {0, PlayCommand::nothing, "0"},
};

// Each case, and every other code does nothing: a command given to a key
// that no case names is caught too.
void checkKeyCases(const char* table, PlayCommand (*command)(uint8_t), const KeyCase* cases, size_t count) {
    // Marks the codes the table names, so that the second loop can hold all the others to doing
    // nothing. A code listed twice is simply marked twice.
    std::array<bool, 256> named{};
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(command(cases[i].key), cases[i].command) << table << ": " << cases[i].what;
        named[cases[i].key] = true;
    }
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int key = 0; key < 256; ++key) {
        if (named[static_cast<size_t>(key)]) continue;
        EXPECT_EQ(command(static_cast<uint8_t>(key)), PlayCommand::nothing) << table << ": code " << key;
    }
}

TEST(KeyTables, OrdinaryCharacters) {
    checkKeyCases("ordinary", ordinaryKeyCommand, ordinaryKeyCases, std::size(ordinaryKeyCases));
}

TEST(KeyTables, ExtendedCodes) {
    // extendedKeyCommand answers with a command and a direction together. The lambda picks out the
    // command and, capturing nothing, converts to the plain function pointer that checkKeyCases
    // takes.
    checkKeyCases(
        "extended", [](uint8_t code) { return extendedKeyCommand(code).command; }, extendedKeyCases,
        std::size(extendedKeyCases));
    // The moves, decoded once: the way each key takes the block.
    using enum BlockMove;
    const std::pair<uint8_t, BlockMove> moves[] = {{72, up},     {80, down},    {75, left},     {77, right},
                                                   {71, upLeft}, {73, upRight}, {79, downLeft}, {81, downRight}};
    for (const auto& [code, move] : moves) EXPECT_EQ(extendedKeyCommand(code).move, move) << "code " << int(code);
}

// turns_used is the count before the key is pressed, and key holds the raw bytes, two for Insert.
struct PlantingCase {
    const char* what;
    std::vector<uint8_t> key;
    int16_t turns_used;
    bool sound;
    int score_gain;
    Tones tones;
};

// Enter earns its point up to 25 turns used and none at 26, while Insert still earns one at 26 and
// at 49. The case at 49 also shows that reaching the 50 turns allowed does not end the level in
// that pass: the restart comes in a pass that begins with the turns used up.
TEST_F(PlayLoopTest, EnterAndInsertPlantings) {
    const PlantingCase cases[] = {
        {"Enter, first block", {13}, 1, false, 1, {}},
        {"Enter at 25 turns", {13}, 25, false, 1, {}},
        {"Enter at 26 turns", {13}, 26, false, 0, {}},
        {"Enter with sound", {13}, 26, true, 0, {{300, 5}}},
        {"Insert at 26 turns", {0, 82}, 26, false, 1, {}},
        {"Insert at 49 turns", {0, 82}, 49, false, 1, {}},
        {"Insert with sound: its tone, then the click", {0, 82}, 3, true, 1, {{200, 5}, {100, 5}}},
    };
    for (const PlantingCase& p : cases) {
        SetUp();
        gameState.turnsUsed = p.turns_used;
        gameState.soundOn = p.sound;
        gameState.score = 40;
        gameState.elapsedTicks = 7;
        gameState.movesMade = 9;
        // Drops the tones of earlier cases, as SetUp does not touch the host.
        host.tones.clear();
        for (uint8_t c : p.key) pushKey(c);
        runPlayPass();
        EXPECT_EQ(gameState.board.at(4, 4), 5) << p.what << ": the block was planted";
        EXPECT_EQ(gameState.score, 40 + p.score_gain) << p.what;
        EXPECT_EQ(gameState.turnsUsed, p.turns_used + 1) << p.what;
        EXPECT_EQ(gameState.elapsedTicks, 0) << p.what;
        EXPECT_EQ(gameState.movesMade, 0) << p.what;
        EXPECT_EQ(takeTones(host), p.tones) << p.what;
        EXPECT_EQ(keysWaiting(), 0) << p.what;
        EXPECT_FALSE(gameState.levelOver) << p.what;
    }
}

TEST_F(PlayLoopTest, OneKeyAPassAndTheClickOnlyForExtendedKeys) {
    gameState.soundOn = true;
    pushAll({'s', 's'});
    runPlayPass();
    EXPECT_FALSE(gameState.soundOn);
    EXPECT_EQ(keysWaiting(), 1) << "the second key waits for the next pass";
    runPlayPass();
    EXPECT_TRUE(gameState.soundOn);
    EXPECT_EQ(takeTones(host), Tones{}) << "ordinary characters make no click";

    // Space and an extended key without an action: nothing, but the click.
    const GameState before = gameState;
    // The snapshot is taken with the sound on, so a stray toggle would show below as sound
    // switched off. No time is added between these passes beyond the tones themselves, so no tick
    // interferes.
    pushAll({' '});
    runPlayPass();
    pushAll({0, 83});  // Delete read whole: not the "S" of its scan code
    runPlayPass();
    pushAll({0, 68});  // F10 read whole: no pause
    runPlayPass();
    // Three keys were pressed but two clicks are expected: Space is an ordinary character and
    // makes none.
    EXPECT_EQ(takeTones(host), (Tones{{100, 5}, {100, 5}}));
    EXPECT_TRUE(gameState.soundOn);
    EXPECT_EQ(gameState.board.cells, before.board.cells);
    EXPECT_EQ(gameState.cursorColour, before.cursorColour);
    EXPECT_EQ(gameState.turnsUsed, before.turnsUsed);
    EXPECT_FALSE(gameState.levelOver);

    // A move with the click.
    pushAll({0, 77});
    runPlayPass();
    EXPECT_EQ(gameState.cursorCol, 5);
    EXPECT_EQ(gameState.movesMade, 1);
    EXPECT_EQ(takeTones(host), (Tones{{100, 5}}));
}

// The codes between the cursor keys' are no moves: grey minus, the keypad's
// 5 and grey plus leave the block where it is and count no move.
TEST_F(PlayLoopTest, CodesAmongTheCursorKeysMoveNothing) {
    // Each code lies between two that do move: 74 between PgUp and Left, 76 between Left and
    // Right, 78 between Right and End. A range test in place of exact codes would be caught here.
    for (const uint8_t code : {uint8_t{74}, uint8_t{76}, uint8_t{78}}) {
        SetUp();
        pushAll({0, code});
        runPlayPass();
        EXPECT_EQ(gameState.cursorRow, 4) << "code " << int{code};
        EXPECT_EQ(gameState.cursorCol, 4) << "code " << int{code};
        EXPECT_EQ(gameState.movesMade, 0) << "code " << int{code};
        EXPECT_EQ(keysWaiting(), 0) << "code " << int{code};
    }
}

TEST_F(PlayLoopTest, RecolourAndQuitKeys) {
    seedRandom(6);
    pushAll({'C'});
    runPlayPass();
    // Seeding again with the same number replays the sequence, so the expected colour is the first
    // draw below 16. A pass that drew any other random number before recolouring would break the
    // match.
    seedRandom(6);
    EXPECT_EQ(gameState.cursorColour, randomBelow(16));
    EXPECT_EQ(gameState.turnsUsed, 2) << "recolouring uses no turn";

    for (uint8_t key : {uint8_t{27}, uint8_t{'E'}, uint8_t{'e'}}) {
        // Cleared for each key, as otherwise the flags left by the key before would let a dead key
        // pass.
        gameState.levelOver = gameState.quitRequested = false;
        pushKey(key);
        runPlayPass();
        EXPECT_TRUE(gameState.levelOver) << int{key};
        EXPECT_TRUE(gameState.quitRequested) << int{key};
    }
}

TEST_F(PlayLoopTest, EscInAPassThatFinishesTheBoard) {
    // In its theme colour the quit is called off; in another colour it holds.
    for (auto [colour, quits] : {std::pair{uint8_t{0}, false}, {uint8_t{15}, true}}) {
        SetUp();
        // One colour everywhere makes the board finished already. No time passes before the pass,
        // so it is judged without a tick having come due.
        gameState.board.cells.fill(colour);
        gameState.score = 0;
        gameState.levelOver = gameState.quitRequested = false;
        pushKey(27);
        runPlayPass();
        EXPECT_TRUE(gameState.levelOver);
        EXPECT_EQ(gameState.quitRequested, quits) << "colour " << int{colour};
        EXPECT_EQ(gameState.score, colour == 0 ? 2600 : 100);
    }
}

TEST_F(PlayLoopTest, TheTickIsDueAfterFiftyHundredths) {
    const int32_t start = clockStamp();
    gameState.board.cells.fill(12);
    gameState.board.at(1, 1) = 7;  // a lone cell the tick's scan clears
    // The lone 7 among cells of 12 serves as a probe: it changes to 12 when a scan runs, so the
    // cell tells whether the pass scanned.
    host.clock.advance(490);       // 49 hundredths
    runPlayPass();
    EXPECT_EQ(gameState.elapsedTicks, 0);
    EXPECT_EQ(gameState.lastTickStamp, start);
    EXPECT_EQ(gameState.board.at(1, 1), 7) << "no tick, no scan";

    host.clock.advance(10);
    runPlayPass();
    EXPECT_EQ(gameState.elapsedTicks, 1);
    // Adding 50 to a stamp is right as long as no minute change falls between: hundredths carry
    // into seconds at 100, but seconds carry into minutes at 60.
    EXPECT_EQ(gameState.lastTickStamp, start + 50);
    EXPECT_EQ(gameState.board.at(1, 1), 12) << "continuous update scans at the tick";

    settings.continuousUpdate = false;
    gameState.board.at(1, 1) = 7;
    host.clock.advance(500);
    runPlayPass();
    EXPECT_EQ(gameState.elapsedTicks, 2);
    EXPECT_EQ(gameState.board.at(1, 1), 7) << "without continuous update the tick does not scan";
}

TEST_F(PlayLoopTest, TheMinuteChangeAndMidnightBringATickEarly) {
    host.setTime(12, 0, 59, 90);
    // Set again after each jump of the clock, so that the jump itself does not count as a tick and
    // just the step that follows is measured.
    gameState.lastTickStamp = clockStamp();
    host.clock.advance(5);
    runPlayPass();
    EXPECT_EQ(gameState.elapsedTicks, 0);
    host.setTime(12, 1, 0, 0);  // less than a tenth of a second later
    runPlayPass();
    EXPECT_EQ(gameState.elapsedTicks, 1);
    EXPECT_EQ(gameState.lastTickStamp, 12010000);

    host.setTime(23, 59, 59, 90);
    gameState.lastTickStamp = clockStamp();
    // The stamp falls from 23595990 to 0. The negative difference makes the tick due though a
    // tenth of a second has passed, and the new stamp of 0 then serves as the base for the next
    // half second.
    host.clock.advance(100);  // 00:00:00.00 of the next day
    runPlayPass();
    EXPECT_EQ(gameState.elapsedTicks, 2);
    EXPECT_EQ(gameState.lastTickStamp, 0);
    host.clock.advance(100);
    runPlayPass();
    EXPECT_EQ(gameState.elapsedTicks, 2) << "and then every half second again";
}

TEST_F(PlayLoopTest, ATickRecordsTheStampItIsGivenNotTheClock) {
    // The pass that found the tick due read the stamp; time may have moved
    // on since (a tone, a text screen), and the tick keeps the pass's stamp.
    gameState.elapsedTicks = 3;
    host.setTime(12, 0, 5, 0);
    runTick(23595990);
    // The stamp passed in is half a day away from the clock's 12:00:05.00, so the two cannot be
    // mistaken for one another.
    EXPECT_EQ(gameState.lastTickStamp, 23595990);
    EXPECT_EQ(gameState.elapsedTicks, 4);
    EXPECT_EQ(clockStamp(), 12000500);
}

TEST_F(PlayLoopTest, APlantingForcedAtTheTimeLimitKeepsTheMoveCount) {
    gameState.soundOn = true;
    // The second pass brings the tick that raises 29 to the limit of 30, and the planting follows
    // in that same pass. It zeroes the ticks but, unlike a planting by key, keeps the move count.
    gameState.elapsedTicks = 29;
    gameState.movesMade = 3;
    gameState.score = 11;
    passes(2);
    EXPECT_EQ(gameState.board.at(4, 4), 5) << "planted where it stood";
    EXPECT_EQ(gameState.elapsedTicks, 0);
    EXPECT_EQ(gameState.movesMade, 3);
    EXPECT_EQ(gameState.turnsUsed, 3);
    EXPECT_EQ(gameState.score, 11) << "a forced planting scores nothing";
    EXPECT_EQ(takeTones(host), (Tones{{200, 5}, {150, 10}}));
}

TEST_F(PlayLoopTest, AtTheMoveLimitEveryNextBlockIsForcedUntilItMoves) {
    // The count stands at the limit from the start, so the first tick forces a planting. As the
    // count is carried over, the next tick does the same to the next block.
    gameState.movesMade = 25;
    passes(2);
    EXPECT_EQ(gameState.turnsUsed, 3);
    EXPECT_EQ(gameState.movesMade, 25);
    passes(2);
    EXPECT_EQ(gameState.turnsUsed, 4) << "the carried count forces the next block too";

    // One move lifts it.
    gameState.cursorRow = 4;
    gameState.cursorCol = 4;
    // The first of the two passes reads Up with no tick due, making the count 26. The tick in the
    // second pass then finds it past 25 and forces nothing: the limit is met by an equal count,
    // not by a greater one.
    pushAll({0, 72});
    passes(2);
    EXPECT_EQ(gameState.movesMade, 26);
    EXPECT_EQ(gameState.turnsUsed, 4);
}

TEST_F(PlayLoopTest, TwoMovesBetweenTicksStepOverTheMoveLimit) {
    // The count goes from 24 through 25 to 26 with no time passing. Limits are looked at on a
    // tick, so the moment at 25 goes unseen.
    gameState.movesMade = 24;
    gameState.cursorRow = 4;
    gameState.cursorCol = 4;
    pushAll({0, 77});
    runPlayPass();  // no tick due yet
    pushAll({0, 77});
    runPlayPass();
    EXPECT_EQ(gameState.movesMade, 26);
    passes(62);  // 31 ticks
    EXPECT_EQ(gameState.turnsUsed, 3) << "bound by the time limit alone: one planting at the 30th tick";
    EXPECT_EQ(gameState.movesMade, 26);
}

TEST_F(PlayLoopTest, LimitsOfZeroAndBelow) {
    // A limit forces when its count equals it after the tick has been added. The ticks are then at
    // least 1, so a time limit of 0 is never met, and a count of moves never equals a negative
    // limit. Over 20 ticks a time limit of 4 gives 20 / 4 = 5 plantings. A move limit of 0 matches
    // an unmoved block on all 20.
    struct {
        int16_t time, moves;
        int plantings;
        const char* what;
    } cases[] = {
        {0, -1, 0, "time 0 and moves -1 never force"},
        {-9, -14, 0, "negative limits never force"},
        {4, -1, 5, "time 4: every fourth tick"},
        {30, 0, 20, "moves 0: every tick of a block that has not moved"},
    };
    for (const auto& c : cases) {
        SetUp();
        gameState.timeLimit = c.time;
        gameState.movesLimit = c.moves;
        gameState.turnsUsed = 2;
        gameState.turnsAllowed = 1000;  // no restart in between
        passes(40);                     // 20 ticks
        EXPECT_EQ(gameState.turnsUsed, 2 + c.plantings) << c.what;
    }
}

TEST_F(PlayLoopTest, TurnsUsedUpRestartTheLevelAtTheEndOfThePass) {
    // Equal to the turns allowed, so the pass shows the notice and restarts the level. That costs
    // 100 points, which may take the score below zero (30 becomes -70), and lowers the level by
    // one, here to -1, while the cycle stays.
    gameState.turnsUsed = 50;
    gameState.level = 0;
    gameState.cycle = 2;
    gameState.score = 30;
    host.feedOnKeyTest = true;
    host.queueKeys("x");  // dismisses the notice
    runPlayPass();
    EXPECT_EQ(gameState.score, -70);
    EXPECT_EQ(gameState.turnsUsed, 0);
    EXPECT_EQ(gameState.level, -1);
    EXPECT_EQ(gameState.cycle, 2);
    EXPECT_TRUE(gameState.levelOver);
    EXPECT_FALSE(gameState.quitRequested);
}

TEST_F(PlayLoopTest, TheKeyLeftByTheNoticeIsHandledInTheSamePass) {
    // Delete dismisses the notice with its first half; its scan code 83 is
    // an "S" for the pass.
    gameState.turnsUsed = 50;
    // The notice tests for a key before it reads one, so the host has to hand over its queue on a
    // test and not just on a blocking wait.
    host.feedOnKeyTest = true;
    host.queueExtendedKey(83);
    runPlayPass();
    EXPECT_TRUE(gameState.soundOn);
    EXPECT_TRUE(gameState.levelOver);
    EXPECT_FALSE(gameState.quitRequested);

    // A key typed after the notice's: "e" quits.
    SetUp();
    gameState.turnsUsed = 50;
    // SetUp leaves this flag set from the first half, where it would hide a restart that failed to
    // set it.
    gameState.levelOver = false;
    host.queueKeys("xe");
    runPlayPass();
    EXPECT_TRUE(gameState.levelOver);
    EXPECT_TRUE(gameState.quitRequested);
}

TEST_F(PlayLoopTest, ABoardFinishedInTheRestartPassIsJudgedOnTheLoweredLevel) {
    // Level 1 finished in blue as its turns run out: 1500, but no bonus, as
    // the level number is already 0.
    gameState.board.cells.fill(1);
    gameState.level = 1;
    gameState.turnsUsed = 50;
    gameState.score = 0;
    host.feedOnKeyTest = true;
    host.queueKeys(" ");
    runPlayPass();
    // Both changes land in one pass: the 100 points for the restart are taken and the 1500 for the
    // finished board are added.
    EXPECT_EQ(gameState.score, -100 + 1500);
    EXPECT_EQ(gameState.level, 0);
    EXPECT_TRUE(gameState.levelOver);
}

TEST_F(PlayLoopTest, TheKeyThatEndsAPauseIsHandledWholeByTheNextPass) {
    struct {
        std::vector<uint8_t> keys;
        const char* what;
    } cases[] = {
        {{'d', 13}, "Enter plants"},
        {{'D', 0, 82}, "Insert plants"},
        {{'d', 27}, "Esc quits"},
        {{'D', 'd', 'e'}, "D pauses again"},
    };
    for (const auto& c : cases) {
        SetUp();
        gameState.levelOver = gameState.quitRequested = false;
        // All keys are waiting before the pause opens, so the pause ends at once on seeing the
        // second one, without taking it from the buffer.
        for (uint8_t k : c.keys) pushKey(k);
        runPlayPass();
        EXPECT_EQ(keysWaiting(), static_cast<int>(c.keys.size()) - 1) << c.what << ": the pause reads nothing";
        EXPECT_EQ(gameState.turnsUsed, 2) << c.what;
        runPlayPass();
        // With a second D the next pass opens another pause, which the 'e' ends, so a third pass
        // is needed to read the 'e' and quit.
        if (c.keys[1] == 'd') {
            EXPECT_EQ(keysWaiting(), 1) << c.what;
            runPlayPass();
            EXPECT_TRUE(gameState.quitRequested) << c.what;
        } else if (c.keys[1] == 27) {
            EXPECT_TRUE(gameState.quitRequested) << c.what;
        } else {
            EXPECT_EQ(gameState.turnsUsed, 3) << c.what;
            EXPECT_EQ(gameState.board.at(4, 4), 5) << c.what;
        }
        EXPECT_EQ(keysWaiting(), 0) << c.what;
    }
}

TEST_F(PlayLoopTest, ALongStayInAModalScreenCountsOneTick) {
    // Pause, help and census, each left after a minute of virtual time.
    struct {
        std::vector<uint8_t> open;
        std::vector<uint8_t> leave;
        const char* what;
    } cases[] = {
        {{'D'}, {' '}, "pause"},
        {{0, 59}, {27}, "help"},
        {{0, 63}, {13}, "census"},
    };
    for (const auto& c : cases) {
        SetUp();
        gameState.elapsedTicks = 3;
        for (uint8_t k : c.open) pushKey(k);
        // The key comes 60 seconds on, time enough for 120 ticks. One is expected, because a tick
        // adds 1 however long the gap was.
        host.releaseAt(host.clock.elapsedMs() + 60000, c.leave);
        runPlayPass();
        EXPECT_EQ(gameState.elapsedTicks, 4) << c.what;
        // The key is handled before the tick's stamp is read, so the stamp is the time of leaving
        // the screen and not of opening it.
        EXPECT_EQ(gameState.lastTickStamp, clockStamp()) << c.what;
        while (keyPressed()) runPlayPass();  // the pause's key
        passes(1, 100);
        EXPECT_EQ(gameState.elapsedTicks, 4) << c.what << ": the next tick comes half a second later";
        EXPECT_EQ(gameState.turnsUsed, 2) << c.what;
    }
}

TEST(OpenLevel, EntersGraphicsAfreshStartsTheLevelAndSetsABlackBackground) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\levels\\start\\varna\\";
    // Leaves a mark on the graphics screen, then a colour, text mode and a text background of 5,
    // so the checks below can tell a fresh start from one that kept old state.
    putPixel(100, 100, 14);
    setColour(4);
    restoreTextMode();
    setTextBackground(5);
    host.setTime(13, 45, 10, 55);
    openLevel();
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(pixelAt(100, 100), 0);
    EXPECT_EQ(currentTextBackground(), 0);
    EXPECT_EQ(gameState.level, 0);
    // 13:45:10.55 as a stamp. Starting the level's tick clock at the present time keeps its first
    // pass from finding a tick due at once.
    EXPECT_EQ(gameState.lastTickStamp, 13451055);
}

TEST(OpenLevel, ALevelFileThatCannotBeReadStopsTheGameOnTheClearedScreen) {
    TestHost host;
    graphicsMode = initGraphics();
    settings.dataPath = "c:\\levels\\short\\varna\\";
    putPixel(100, 100, 14);
    setTextBackground(5);
    // A value the stop does not use, so openLevel returning normally fails the check on the code.
    int code = -1;
    try {
        openLevel();
    } catch (const ProgramExit& stop) {
        code = stop.code;
    }
    EXPECT_EQ(code, 100);
    EXPECT_TRUE(inGraphicsMode());
    EXPECT_EQ(pixelAt(100, 100), 0);
    EXPECT_EQ(currentTextBackground(), 5) << "the stop comes before the background is set";
}

// A whole game through playGame, from this file's level files.
class PlayGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.dataPath = "c:\\play\\unit\\varna\\";
        seedRandom(3);
        // Play polls for keys, so the queued ones must arrive on a key test; otherwise the game
        // would spin until PlayHost's limit stops it.
        host.feedOnKeyTest = true;
    }
    PlayHost host;
};

TEST_F(PlayGameTest, TheTitleCardLeavesAnExtendedKeysScanCodeForTheFirstPass) {
    // Delete at the title card: its 83 ("S") switches the sound on.
    host.queueExtendedKey(83);
    // The card takes the 0 of Delete, the first pass reads the 83 left waiting, and the 'e' then
    // quits, which lets playGame return.
    host.queueKeys("e");
    playGame();
    EXPECT_TRUE(gameState.soundOn);
    EXPECT_EQ(gameState.level, 0);
    EXPECT_EQ(gameState.cycle, 1);
    // No block has been planted: the count is already 1 while the first block is in play.
    EXPECT_EQ(gameState.turnsUsed, 1);
    EXPECT_TRUE(gameState.quitRequested);
}

TEST_F(PlayGameTest, PlayStartsAtLevelZeroOfTheFirstCycleWithSoundOff) {
    // Values left as if by an earlier game, each different from what play must start with. The
    // space dismisses the title card and the 'e' quits before anything can score.
    gameState.level = 9;
    gameState.cycle = 4;
    gameState.score = 999;
    gameState.soundOn = true;
    host.queueKeys(" e");
    playGame();
    EXPECT_EQ(gameState.level, 0);
    EXPECT_EQ(gameState.cycle, 1);
    EXPECT_EQ(gameState.score, 0);
    EXPECT_FALSE(gameState.soundOn);
    EXPECT_EQ(gameState.timeLimit, 30);
    EXPECT_EQ(gameState.movesLimit, 25);
}

}  // namespace
