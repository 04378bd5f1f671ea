#include "screens/logo_picture.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/game_state.h"
#include "machine/data_files.h"
#include "machine/graphics.h"
#include "screens/missing_data_notice.h"

namespace {

constexpr size_t maxStringLength = 255;

// Far beyond both drawings' screen area, and small enough that 8x + 8
// cannot overflow.
constexpr int64_t maxLogoCoordinate = 1 << 24;

// Column and row as the drawing steps take them. A picture of billions of
// cells would carry the counters past what 8x + 8 can hold; every cell that
// far out is off the screen anyway, so the counters stop growing there.
int cellCoordinate(int64_t count) { return static_cast<int>(std::min<int64_t>(count, maxLogoCoordinate)); }

}  // namespace

void openLogoPicture(TextFile& file) {
    std::string name = settings.dataPath + logoDataName;
    if (name.size() > maxStringLength) name.resize(maxStringLength);
    if (tryOpenTextFile(file, name) != 0) showMissingDataFilesNotice();
}

void readLogoPicture(LogoDrawingStep step) {
    TextFile file;
    openLogoPicture(file);
    readLogoPicture(file, step);
}

void readLogoPictureBytes(std::span<const uint8_t> bytes, const std::string& dos_name, LogoDrawingStep step) {
    TextFile file;
    openTextBytes(file, dos_name, bytes);
    readLogoPicture(file, step);
}

void readLogoPicture(TextFile& file, LogoDrawingStep step) {
    int64_t y = 0;
    do {
        ++y;
        int64_t x = 0;
        do {
            ++x;
            const int v = readInteger(file);
            step(cellCoordinate(x), cellCoordinate(y), v);
        } while (!atEndOfLine(file));
    } while (!atEndOfFile(file));
    closeTextFile(file);
}

void drawLargeLogoCell(int x, int y, int v) {
    setFillStyle(interleaveFill, v);
    fillBar(8 * x, 8 * y, 8 * x + 8, 8 * y + 8);
}

void drawSmallLogoCell(int x, int y, int v) {
    putPixel(496 + 4 * x, 246 + 4 * y, v);
    putPixel(499 + 4 * x, 249 + 4 * y, v);
    putPixel(496 + 4 * x, 249 + 4 * y, v);
    putPixel(499 + 4 * x, 246 + 4 * y, v);
}

void drawPanelLogo() { readLogoPicture(drawSmallLogoCell); }
