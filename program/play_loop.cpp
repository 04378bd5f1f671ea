#include "program/play_loop.h"

#include "game/cursor_block.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/scan.h"
#include "game/scoring.h"
#include "machine/bios_keys.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/speaker_clock.h"
#include "screens/level_title.h"
#include "screens/pause_screen.h"
#include "screens/play_screen.h"
#include "text/help_viewer.h"
#include "text/notices.h"

namespace {

// A planting that repaints both limit bars at once, over the old markers.
// The bars show only the limits, which a planting leaves alone, so they are
// painted once the block is in and the board scanned.
void plantAndRepaintBars() {
    plantCursorBlock();
    redrawLimitBars();
}

void sound(int frequency_hz, int duration_ms) {
    speakerTone(frequency_hz);
    delayMs(duration_ms);
}

// Enter: a point only during the first half of the turns, a tone, both
// counters back to 0, and the bars repainted at once.
void enterPlanting() {
    if (gameState.turnsUsed <= gameState.turnsAllowed / 2) addToScore(1);
    if (gameState.soundOn) {
        sound(300, 5);
        speakerOff();
    }
    gameState.elapsedTicks = 0;
    gameState.movesMade = 0;
    plantAndRepaintBars();
}

// Insert: the tone comes before the point, and the point is given whatever
// the turns used, also in the second half where Enter gives none: kept on
// purpose. The bars are not repainted, so their markers stay until the next
// tick.
void insertPlanting() {
    if (gameState.soundOn) {
        sound(200, 5);
        speakerOff();
    }
    addToScore(1);
    gameState.elapsedTicks = 0;
    gameState.movesMade = 0;
    plantCursorBlock();
}

void quit() {
    gameState.levelOver = true;
    gameState.quitRequested = true;  // the theme bonus of this same pass may call it off
}

void handleOrdinaryKey(uint8_t character) {
    switch (ordinaryKeyCommand(character)) {
        case PlayCommand::toggleSound: gameState.soundOn = !gameState.soundOn; break;
        case PlayCommand::recolour: recolourCursorBlock(); break;
        case PlayCommand::quit: quit(); break;
        // The pause returns with the key that ended it still waiting: the
        // next pass reads and handles it whole.
        case PlayCommand::pause: pauseGame(); break;
        case PlayCommand::enterPlanting: enterPlanting(); break;
        default: break;  // Space and every other character: nothing, and no click
    }
}

void handleExtendedKey(uint8_t code) {
    const ExtendedKeyCommand key = extendedKeyCommand(code);
    switch (key.command) {
        case PlayCommand::help: showHelp(); break;
        case PlayCommand::census: showColourCensus(); break;
        case PlayCommand::move: moveCursorBlock(key.move); break;
        case PlayCommand::insertPlanting: insertPlanting(); break;
        default: break;
    }
    // The click follows every extended key, one without an action too, and
    // only after the help or the census has closed.
    if (gameState.soundOn) {
        sound(100, 5);
        speakerOff();
    }
}

}  // namespace

// The difference is made in 64 bits: the stamps of one day never come near
// the ends of the 32-bit range, but nothing here may overflow.
bool tickDue(int32_t last_tick_stamp, int32_t stamp) {
    return static_cast<int64_t>(stamp) - last_tick_stamp > 49 || last_tick_stamp > stamp;
}

int32_t lastTickStamp() { return gameState.lastTickStamp; }

PlayCommand ordinaryKeyCommand(uint8_t character) {
    switch (character) {
        case 'S':
        case 's': return PlayCommand::toggleSound;
        case 'C':
        case 'c': return PlayCommand::recolour;
        case keyEsc:
        case 'E':
        case 'e': return PlayCommand::quit;
        case 'D':
        case 'd': return PlayCommand::pause;
        case keyEnter: return PlayCommand::enterPlanting;
        default: return PlayCommand::nothing;
    }
}

ExtendedKeyCommand extendedKeyCommand(uint8_t code) {
    switch (code) {
        case scanF1: return {PlayCommand::help};
        case scanF5: return {PlayCommand::census};
        case scanUp: return {PlayCommand::move, BlockMove::up};
        case scanDown: return {PlayCommand::move, BlockMove::down};
        case scanLeft: return {PlayCommand::move, BlockMove::left};
        case scanRight: return {PlayCommand::move, BlockMove::right};
        case scanHome: return {PlayCommand::move, BlockMove::upLeft};
        case scanPgUp: return {PlayCommand::move, BlockMove::upRight};
        case scanEnd: return {PlayCommand::move, BlockMove::downLeft};
        case scanPgDn: return {PlayCommand::move, BlockMove::downRight};
        case scanInsert: return {PlayCommand::insertPlanting};
        default: return {};
    }
}

void runTick(int32_t stamp) {
    // Drawn before the tick is counted, so the markers show the counts as
    // they stood; what this tick's scans and planting change shows at the
    // next tick.
    drawPlayScreen();
    ++gameState.elapsedTicks;
    gameState.lastTickStamp = stamp;
    if (settings.continuousUpdate) scanBoard();

    // Exact equality, kept on purpose: a time limit of 0 or less never
    // forces a planting, nor does a negative move limit, and two moves
    // between ticks step over the move limit, leaving that block bound by
    // its time alone.
    if (gameState.elapsedTicks == gameState.timeLimit || gameState.movesMade == gameState.movesLimit) {
        if (gameState.soundOn) {
            sound(200, 5);
            sound(150, 10);
            speakerOff();
        }
        gameState.elapsedTicks = 0;
        // movesMade is carried over to the next block, kept on purpose: after
        // a planting forced by the move limit the next block is planted at
        // the next tick too unless it moves first.
        plantAndRepaintBars();
    }
}

void runPlayPass() {
    // A. Turns used up: the notice, 100 points off, and the same level again
    // (its number lowered now, so that the next start loads it anew). The
    // pass still runs to its end.
    if (gameState.turnsUsed >= gameState.turnsAllowed) {
        showTurnsUsedUpNotice();
        addToScore(-100);
        gameState.turnsUsed = 0;
        gameState.level = wrap8(gameState.level - 1);  // level 0 becomes -1; the cycle stays
        gameState.levelOver = true;
    }

    // B. At most one key; an extended key's two characters are read
    // together.
    if (keyPressed()) {
        const uint8_t character = readKey();
        if (character != 0)
            handleOrdinaryKey(character);
        else
            handleExtendedKey(readKey());
    }

    // C. The half-second tick. A long stay in a key wait, a text screen or
    // the pause counts as one tick at most: ticks are counted, not time.
    const int32_t stamp = clockStamp();
    if (tickDue(gameState.lastTickStamp, stamp)) runTick(stamp);

    // D. A board in one colour ends the level with its awards.
    checkBoardUniform();
}

void openLevel() {
    setGraphicsMode(graphicsMode);
    startLevel();  // a level file that cannot be read stops the game on the cleared screen
    setTextBackground(0);
}

void playGame() {
    gameState.cycle = 1;
    gameState.level = -1;
    gameState.score = 0;
    gameState.soundOn = false;

    for (;;) {
        openLevel();
        showLevelTitle();
        // Any key starts the level, and exactly one character is read: an
        // extended key leaves its scan code waiting, and the first pass takes
        // it as an ordinary character (F10 pauses, Delete toggles the sound,
        // F9 recolours). Kept on purpose, as the game was designed.
        while (!keyPressed()) {}
        (void)readKey();

        gameState.elapsedTicks = 0;
        chooseCursorColour();
        gameState.levelOver = false;
        gameState.quitRequested = false;
        addToScore(gameState.level);
        gameState.movesMade = 0;

        // The board is not drawn here: the stamp was taken by openLevel,
        // before the title card, so the first tick normally falls due in the
        // first pass and draws it.
        do {
            runPlayPass();
        } while (!gameState.levelOver);

        if (gameState.quitRequested) break;
    }
}
