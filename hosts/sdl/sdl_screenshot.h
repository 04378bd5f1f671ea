// Print Screen in the window: the machine's screen as it is, into a PNG
// file in the current folder.
#pragma once

// The screen with the text cursor as it shows now (show_cursor); the
// file's name, or why there is none, on the standard streams.
void saveScreenshot(bool show_cursor);
