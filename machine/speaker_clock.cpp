/*
 * Passes sound, delay and time requests to the attached host, which must be set first.
 */
#include "machine/speaker_clock.h"

#include "machine/machine.h"

void speakerTone(int frequency_hz) { currentHost().speaker(frequency_hz); }
void speakerOff() { currentHost().speaker(0); }
void delayMs(int delay_ms) {
    // Zero and negative delays return without reaching the host.
    if (delay_ms > 0) currentHost().delay(delay_ms);
}
TimeOfDay getTimeOfDay() { return currentHost().timeOfDay(); }
