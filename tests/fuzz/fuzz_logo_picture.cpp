// The logo picture reader on any content, in memory, through both drawings
// on an initialised graphics screen: it draws, or stops with run-time error
// 106 (a value that is no number); whatever values it hands over, the screen
// holds colours 0..15 only.
#include <cstring>

#include "machine/graphics.h"
#include "machine/power_on.h"
#include "screens/logo_picture.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const std::string pictureName = "c:\\varna\\tarn.gfx";

int cellsHandedOver = 0;

void countedLargeCell(int x, int y, int v) {
    if (x < 1 || y < 1) fuzzFailure("a cell before column 1 or row 1");
    ++cellsHandedOver;
    drawLargeLogoCell(x, y, v);
}

// Whether any pixel has a bit of its high nibble set, eight pixels at a
// time. Left out of the coverage feedback and of the sanitizers' checks: the
// framebuffer is the machine's own array of known size, and its 38,400
// comparisons and loads a run would cost more than all the rest and say
// nothing about the input.
__attribute__((noinline, no_sanitize("coverage", "address", "undefined"))) bool anyPixelAbove15(const uint8_t* pixels) {
    uint64_t high = 0;
    for (int i = 0; i < screenWidth * screenHeight; i += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, pixels + i, sizeof eight);
        high |= eight & 0xF0F0F0F0F0F0F0F0ull;
    }
    return high != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzHost host;
    static const bool attached = (attachHost(host), true);
    (void)attached;
    initGraphics();  // a black screen with the drawing settings at their defaults

    const std::span<const uint8_t> bytes(data, size);
    cellsHandedOver = 0;
    try {
        readLogoPictureBytes(bytes, pictureName, countedLargeCell);
        if (cellsHandedOver < 1) fuzzFailure("a picture that was read handed over no value");
        readLogoPictureBytes(bytes, pictureName, drawSmallLogoCell);
    } catch (const ProgramExit& stop) {
        if (stop.code != errorInvalidNumericFormat) fuzzFailure("stopped with " + std::to_string(stop.code));
        if (stop.message.rfind("Runtime error 106: ", 0) != 0 || stop.message.find(pictureName) == std::string::npos)
            fuzzFailure("message: " + stop.message);
    }
    if (anyPixelAbove15(framebufferPixels())) fuzzFailure("a pixel outside 0..15");
    return 0;
}
