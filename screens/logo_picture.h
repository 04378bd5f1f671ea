// The logo picture "tarn.gfx": its reader and its two drawings.
#pragma once

#include "machine/dos_files.h"

// The drawing step: value v at column x, row y (both from 1).
using LogoDrawingStep = void (*)(int x, int y, int v);

// Opens the picture in the data directory; on failure shows the
// missing-data-files notice and ends the program.
void openLogoPicture(TextFile& file);
void readLogoPicture(LogoDrawingStep step);
void drawLargeLogoCell(int x, int y, int v);
void drawSmallLogoCell(int x, int y, int v);
void drawPanelLogo();
