// The logo picture "tarn.gfx": its reader and its two drawings.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "machine/dos_files.h"

// The drawing step: value v at column x, row y (both from 1).
using LogoDrawingStep = void (*)(int x, int y, int v);

// Opens the picture in the data directory; on failure shows the
// missing-data-files notice and ends the program.
void openLogoPicture(TextFile& file);
// Reads the picture from the data directory, handing every value to the
// step as it comes.
void readLogoPicture(LogoDrawingStep step);
// The same reader on a picture file open for reading (closed at the end),
// and on a picture's bytes in memory under the name its run-time errors
// give.
void readLogoPicture(TextFile& file, LogoDrawingStep step);
void readLogoPictureBytes(std::span<const uint8_t> bytes, const std::string& dos_name, LogoDrawingStep step);
void drawLargeLogoCell(int x, int y, int v);
void drawSmallLogoCell(int x, int y, int v);
void drawPanelLogo();
