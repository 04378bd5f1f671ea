/*
 * Constructing this host wipes the game's records, so fill gameState only afterwards.
 */
#include "bench_host.h"

#include "game/game_state.h"
#include "machine/bios_keys.h"
#include "machine/keyboard.h"
#include "machine/power_on.h"

BenchHost::BenchHost() {
    attachHost(*this);
    resetGameRecords();
}

void BenchHost::waitForKey() { pushKey(keyEsc); }
