// Switching the emulated PC on: every part to its power-on state, driven by
// the given host.
#pragma once

#include "machine/host.h"

// Resets the framebuffer and display mode, the console, the keyboard buffer,
// drive C and the open files, and attaches the host. Called once by each
// host's main before the game starts; tests and fuzzers call it again for
// each fresh run.
void attachHost(Host& host);
