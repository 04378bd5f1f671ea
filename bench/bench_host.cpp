#include "bench_host.h"

#include "game/game_state.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/power_on.h"

BenchHost::BenchHost() {
    attachHost(*this);
    resetGameRecords();
}

void BenchHost::waitForKey() { pushKey(27); }

TimeOfDay BenchHost::timeOfDay() {
    const long long day_ms = now_ms % (24LL * 3600 * 1000);
    return TimeOfDay{static_cast<int>(day_ms / 3600000), static_cast<int>(day_ms / 60000 % 60),
                     static_cast<int>(day_ms / 1000 % 60), static_cast<int>(day_ms / 10 % 100)};
}
