// The text screen for the page's text layer (text_layer.js), which shows it
// in a font of its own where the canvas would draw its characters too small
// to read (a phone held upright): the console's text and colours when a
// cell changed, and the cursor's place whenever it shows or hides.
#pragma once

#include "hosts/middle/screen_text.h"

class BrowserTextLayer {
public:
    BrowserTextLayer();  // hands the page the palette
    // A text-mode frame is shown, with the cursor or without.
    void frame(bool cursor_shown);

private:
    ConsoleWatch watch;
    int cursorSent[3] = {0, 0, -1};  // column, row, shown
};
