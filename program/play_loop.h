// The play loop: level starts, passes, the half-second tick.
#pragma once

#include <cstdint>

#include "game/cursor_block.h"

void playGame();
// The start of a level (a restart too) as the player sees it: graphics mode
// afresh, a cleared screen with every drawing setting at its default (the
// title card relies on it), the level set up by the rules (startLevel), and
// text screens during play on black unless they say otherwise.
void openLevel();
// One tick: redraw, count it, scan, and plant by force at a limit. The
// stamp is the clock stamp read by the pass that found the tick due; it
// becomes the time of the last tick.
void runTick(int32_t stamp);

// The pieces of one pass, kept apart so that each rule can be checked alone.

// Whether a tick is due: more than 49 hundredths since the last one, or the
// clock went backwards (midnight).
bool tickDue(int32_t last_tick_stamp, int32_t stamp);

// The clock stamp of the last tick (or of the level's start), for a host
// that works out when the next one falls due.
int32_t lastTickStamp();

// What a key does in play.
enum class PlayCommand {
    nothing,
    toggleSound,
    recolour,
    quit,
    pause,
    enterPlanting,  // ordinary characters
    help,
    census,
    move,
    insertPlanting  // extended codes
};
PlayCommand ordinaryKeyCommand(uint8_t character);

// An extended key's command, decoded once from its scan code: for a move,
// also which way the block goes.
struct ExtendedKeyCommand {
    PlayCommand command = PlayCommand::nothing;
    BlockMove move = BlockMove::up;  // with PlayCommand::move only
};
ExtendedKeyCommand extendedKeyCommand(uint8_t code);

// One pass of the inner loop: turns check, at most one key, the tick when
// due, the uniformity test.
void runPlayPass();
