#include "hosts/browser/browser_gamepad.h"

#include <emscripten.h>

#include <array>
#include <vector>

#include "hosts/middle/gamepad_map.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"

// The page's side (pad_library.js): up to max pads, each as its index in
// navigator.getGamepads(), the bits of its pressed buttons (standard
// layout) and its first two axes; the count read.
extern "C" int varna_js_read_pads(int* indices, uint32_t* pressed, double* axes, int max);

namespace {

constexpr int maxPads = 4;
// A pad is polled this often while connected: a press shorter than that
// may be missed, as a browser shows only the state at the moment it is read.
constexpr int padPollMs = 16;

struct PagePad {
    bool connected = false;
    GamepadMapper mapper;
};
std::array<PagePad, maxPads> pads;

}  // namespace

bool pollBrowserGamepads(double now_ms) {
    int indices[maxPads];
    uint32_t pressed[maxPads];
    double axes[maxPads * 2];
    const int count = varna_js_read_pads(indices, pressed, axes, maxPads);
    std::array<bool, maxPads> seen{};
    std::vector<PadKey> keys;
    const PadScreen screen = inGraphicsMode() ? PadScreen::graphics : PadScreen::text;
    for (int i = 0; i < count; ++i) {
        const int index = indices[i];
        if (index < 0 || index >= maxPads) continue;
        seen[static_cast<size_t>(index)] = true;
        PagePad& pad = pads[static_cast<size_t>(index)];
        pad.connected = true;
        pad.mapper.update(padStateFromStandardGamepad(pressed[i], axes[2 * i], axes[2 * i + 1]), screen, now_ms, keys);
    }
    for (size_t index = 0; index < pads.size(); ++index) {
        if (!seen[index] && pads[index].connected) pads[index] = PagePad{};  // unplugged
    }
    for (const PadKey& key : keys) {
        if (key.extended) {
            pushExtendedKey(key.code);
        } else {
            pushKey(key.code);
        }
    }
    return !keys.empty();
}

int msUntilBrowserPadsDue(double now_ms) {
    int due = 1000;
    for (const PagePad& pad : pads) {
        if (!pad.connected) continue;
        due = std::min(due, padPollMs);
        const double mapper_due = pad.mapper.msUntilDue(now_ms);
        if (mapper_due >= 0) due = std::min(due, static_cast<int>(mapper_due) + 1);
    }
    return due;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* varna_pad_mapping(int row, int field) {
    static const std::vector<PadMappingRow> rows = padMappingRows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
    const PadMappingRow& r = rows[static_cast<size_t>(row)];
    return field == 0 ? r.control : field == 1 ? r.inPlay : r.onTextScreens;
}
