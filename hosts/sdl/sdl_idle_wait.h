// How long the window may sleep while the game has nothing to do: pure
// arithmetic on the clock and on what is due, so the tests check it without
// a window. Any event of the window, a key or a pad, ends the sleep sooner.
#pragma once

// The idle key test's sleep: to the next twentieth of a second of the
// wall clock (wall_clock_ms), or sooner when the picture is to change or
// the pads are due (each in milliseconds from now); at least 1 ms, at most
// the 50 ms step.
int idleSleepMs(long long wall_clock_ms, int ms_until_screen_change, int ms_until_pads_due);

// The pads' next moment (GamepadMapper::msUntilDue's milliseconds, -1 for
// none) as a whole wait: rounded up, so that the wait does not end before
// it and the look at the pads find nothing yet; 1000 for none.
int padWaitMs(double ms_until_due);
