#include "hosts/sdl/sdl_idle_wait.h"

#include <algorithm>
#include <cmath>

// Steps of 50 ms are finer than the DOS clock the game was made for (it
// moved in BIOS ticks of 55 ms), and the half-second tick still falls on its
// hundredth: 50 hundredths are a whole number of steps, so once a tick has
// run on a step every later one does too. A picture that keeps changing
// (the pause's flicker) is shown at each step, 20 frames a second. Waking
// only every 50 ms keeps a game in play near to no cost (0.55% of a core
// with 20 ms steps, 0.1-0.2% so). A key or a pad's press wakes it at once;
// a pad's direction settling or repeating, or its quit chord, when due.
int idleSleepMs(long long wall_clock_ms, int ms_until_screen_change, int ms_until_pads_due) {
    constexpr int step_ms = 50;
    const int to_next_step = step_ms - static_cast<int>(wall_clock_ms % step_ms);
    return std::clamp(std::min({to_next_step, ms_until_screen_change, ms_until_pads_due}), 1, step_ms);
}

int padWaitMs(double ms_until_due) {
    if (ms_until_due < 0) return 1000;
    return static_cast<int>(std::min(1000.0, std::ceil(ms_until_due)));
}
