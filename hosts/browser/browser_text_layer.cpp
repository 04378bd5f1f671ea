/*
 * Hands the page text-mode frames, sending only what changed: text and colours when the watch
 * reports it, the cursor when its place or visibility differs from what was last sent.
 */
#include "hosts/browser/browser_text_layer.h"

#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/screen_image.h"

// The page's side (access_library.js).
extern "C" {
void varna_js_text_palette(const uint32_t* rgb);  // the 16 colours as 0x00RRGGBB
// The 25 rows as UTF-8 lines (consoleText), and 2000 colour bytes
// (consoleColours).
void varna_js_text_screen(const char* text, const uint8_t* colours);
void varna_js_text_cursor(int column, int row, int shown);
}

BrowserTextLayer::BrowserTextLayer() { varna_js_text_palette(vgaPalette().data()); }

void BrowserTextLayer::frame(bool cursor_shown) {
    if (watch.changed()) {
        const std::string text = consoleText();
        const std::vector<uint8_t> colours = consoleColours();
        varna_js_text_screen(text.c_str(), colours.data());
    }
    // cursorSent starts with -1 as its shown value, which neither 0 nor 1 equals, so the first
    // frame sends the cursor even when it is hidden at 0, 0.
    const int now[3] = {cursorColumn(), cursorRow(), cursor_shown ? 1 : 0};
    if (now[0] == cursorSent[0] && now[1] == cursorSent[1] && now[2] == cursorSent[2]) return;
    for (int i = 0; i < 3; ++i) cursorSent[i] = now[i];
    varna_js_text_cursor(now[0], now[1], now[2]);
}
