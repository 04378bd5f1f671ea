// The help viewer (F1 in play): four text-mode pages and a footer, until Esc
// takes the player back to graphics mode and the game.
#include "text/help_viewer.h"

#include <cstdint>
#include <string>

#include "game/game_state.h"
#include "machine/bios_keys.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "screens/logo_picture.h"

namespace {

constexpr int footerRow = 23;

void drawPage(int page) {
    switch (page) {
        case 1: drawRulesPage(); break;
        case 2: drawRulesPage2(); break;
        case 3: drawUpshotPage(); break;
        default: drawKeysPage(); break;
    }
}

void drawFooter(int page) {
    // All four labels are six characters wide; the keys page's is blue.
    static const char* const labels[] = {"Page 1", "Page 2", "Upshot", "Keys  "};
    moveCursor(1, footerRow);
    setTextColour(page == 4 ? 1 : 4);
    writeText(labels[page - 1]);
    setTextColour(7);
    writeText(" ");
    writeChar(24);
    writeText(" PgUp | ");
    writeChar(25);
    writeText(" PgDn | Varnastelle v.1.03vo Priveleged");
    endLine();
}

}  // namespace

// The start column is worked out in 16-bit integers, and handed to the
// cursor as the low byte, as the DOS call took it: a text of 80 characters
// or more between columns 1 and 80 gives column 0 or a negative one, whose
// low byte lies off the screen, so the cursor stays where it was and the text
// is written from there.
void writeCentred(int16_t left_column, int16_t right_column, int16_t row, const std::string& text, int colour) {
    setTextColour(colour);
    const int16_t half_width = wrap16(wrap16(right_column - left_column) / 2);
    const int16_t half_length = wrap16(static_cast<int32_t>(text.size()) / 2);
    const int16_t start_column = wrap16(left_column + half_width - half_length);
    moveCursor(static_cast<uint8_t>(static_cast<uint16_t>(start_column)),
               static_cast<uint8_t>(static_cast<uint16_t>(row)));
    writeText(text);
}

void showHelp() {
    clearScreen();
    restoreTextMode();
    int page = 1;
    bool leave = false;
    while (!leave) {
        drawPage(page);
        drawFooter(page);
        const uint8_t key = readKey();
        clearConsole();
        switch (key) {
            case 'P':
            case 'p': page = 3; break;
            case 'K':
            case 'k': page = 4; break;
            case 0:
                // An extended key: its scan code is read on its own, so Down
                // (80, the code of "P") never reaches the letter cases.
                switch (readKey()) {
                    case scanUp:
                    case scanLeft:
                    case scanPgUp: page = 1; break;
                    case scanRight:
                    case scanDown:
                    case scanPgDn: page = 2; break;
                    default: break;
                }
                break;
            case keyEsc: leave = true; break;
            default: break;  // the same page, drawn again
        }
    }
    setGraphicsMode(graphicsMode);
    drawPanelLogo();
}
