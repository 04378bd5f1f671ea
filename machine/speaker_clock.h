// The PC speaker, the delay and the time of day.
#pragma once

#include "machine/host.h"

void speakerTone(int frequency_hz);  // sounds until silenced
void speakerOff();
void delayMs(int delay_ms);
TimeOfDay getTimeOfDay();
