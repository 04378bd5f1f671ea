// The page's gamepads: the browser's Gamepad API (pad_library.js reads
// navigator.getGamepads()), through the mapping the window uses too
// (hosts/middle/gamepad_map.h), into the keyboard buffer.
#pragma once

// Reads the pads and pushes the keys they give; true when any came.
bool pollBrowserGamepads(double now_ms);

// How long the game may sleep before the pads need a look: briefly while
// one is connected (the browser tells of no press; it is polled), else
// until a pad connects, which wakes the game.
int msUntilBrowserPadsDue(double now_ms);

// The mapping in words for the page: of row `row`, field 0 (the control),
// 1 (in play) or 2 (on the text screens); null past the last row.
extern "C" const char* varna_pad_mapping(int row, int field);
