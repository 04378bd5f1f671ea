// When the game next needs the time: in play it reads the clock at every
// pass but acts on it only when its half-second tick falls due (tickDue,
// program/play_loop.h); a pass with neither a key nor a tick does nothing.
// So a host that waits for a key in play need not wake at every hundredth,
// only at the one on which the next tick falls due. Pure arithmetic on the
// time of day, so the native tests check it.
#pragma once

#include <cstdint>

#include "machine/host.h"

// Milliseconds from now until the first hundredth of the clock at which a
// tick is due after the one of last_tick_stamp: 0 when it is due already,
// horizon_ms when none falls due within horizon_ms. now is the time of day,
// ms_into_hundredth how far the clock is into its hundredth (0 to 9.99...).
int msUntilTickDue(int32_t last_tick_stamp, const TimeOfDay& now, double ms_into_hundredth, int horizon_ms);
