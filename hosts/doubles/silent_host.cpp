/*
 * Keeps time on a virtual clock that empty key tests and delays move on, and ends the run by an
 * exception at a key wait.
 */
#include "hosts/doubles/silent_host.h"

#include <utility>

SilentHost::SilentHost(ProgramExit key_wait_exit) : keyWaitExit(std::move(key_wait_exit)) {}

void SilentHost::keyTestFoundNothing() { clock.advance(1); }

// The throw copies the member, so the host keeps its exit value.
void SilentHost::waitForKey() { throw keyWaitExit; }

TimeOfDay SilentHost::timeOfDay() { return clock.timeOfDay(); }

void SilentHost::delay(int delay_ms) { clock.advance(delay_ms); }

void SilentHost::speaker(int) {}
