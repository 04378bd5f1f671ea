// The logo picture reader on any content, through both drawings on an
// initialised graphics screen: it draws, or stops with run-time error 106
// (a value that is no number); whatever values it hands over, the screen
// holds colours 0..15 only.
#include <cstring>

#include "game/game_state.h"
#include "machine/graphics.h"
#include "machine/power_on.h"
#include "screens/logo_picture.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int cellsHandedOver = 0;

void countedLargeCell(int x, int y, int v) {
    if (x < 1 || y < 1) fuzzFailure("a cell before column 1 or row 1");
    ++cellsHandedOver;
    drawLargeLogoCell(x, y, v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzHost host;
    attachHost(host);
    resetGameRecords();
    writeFuzzFile("tarn.gfx", data, size);
    settings.dataPath = fuzzFolder();
    graphicsMode = initGraphics();

    cellsHandedOver = 0;
    try {
        readLogoPicture(countedLargeCell);
        if (cellsHandedOver < 1) fuzzFailure("a picture that was read handed over no value");
        readLogoPicture(drawSmallLogoCell);
    } catch (const ProgramExit& stop) {
        if (stop.code != errorInvalidNumericFormat) fuzzFailure("stopped with " + std::to_string(stop.code));
        if (stop.message.rfind("Runtime error 106: ", 0) != 0) fuzzFailure("message: " + stop.message);
    }
    // Eight pixels at a time: no high nibble may be set.
    const uint8_t* pixels = framebufferPixels();
    for (int i = 0; i < 640 * 480; i += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, pixels + i, sizeof eight);
        if ((eight & 0xF0F0F0F0F0F0F0F0ull) != 0) fuzzFailure("a pixel outside 0..15");
    }
    return 0;
}
