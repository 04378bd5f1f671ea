// make_icon DATA_FOLDER ICON.png: the desktop icon, drawn at build time from
// the logo picture with the game's own reader. 64x64, the picture in square
// cells as large as fit, centred on black.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "hosts/common/png_file.h"
#include "hosts/common/silent_host.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "screens/logo_picture.h"

namespace {

constexpr int iconSize = 64;

struct LogoCell {
    int x, y, v;
};
std::vector<LogoCell> cells;

void collectCell(int x, int y, int v) { cells.push_back({x, y, v}); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_icon DATA_FOLDER ICON.png\n", stderr);
        return 2;
    }
    // The reader needs a machine; its host has no one at the keyboard: the
    // missing-data notice, which waits for a key, ends the run.
    SilentHost host(ProgramExit{1, "the logo picture cannot be read"});
    attachHost(host);
    resetGameRecords();
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    settings.dataPath = folder;  // a host path, as a player may type one
    try {
        readLogoPicture(&collectCell);
    } catch (const ProgramExit& exit) {
        std::fprintf(stderr, "make_icon: %s\n", exit.message.empty() ? "no logo picture" : exit.message.c_str());
        return 1;
    }

    int columns = 1, rows = 1;
    for (const LogoCell& cell : cells) {
        columns = std::max(columns, cell.x);
        rows = std::max(rows, cell.y);
    }
    const int cell_size = std::max(1, iconSize / std::max(columns, rows));
    const int left = (iconSize - cell_size * columns) / 2;
    const int top = (iconSize - cell_size * rows) / 2;

    ScreenImage icon;
    icon.width = icon.height = iconSize;
    icon.rgb.assign(iconSize * iconSize * 3, 0);
    for (const LogoCell& cell : cells) {
        const uint32_t rgb = vgaPalette()[static_cast<size_t>(cell.v & 15)];
        for (int dy = 0; dy < cell_size; ++dy) {
            for (int dx = 0; dx < cell_size; ++dx) {
                const int px = left + (cell.x - 1) * cell_size + dx;
                const int py = top + (cell.y - 1) * cell_size + dy;
                if (px < 0 || py < 0 || px >= iconSize || py >= iconSize) continue;
                uint8_t* p = &icon.rgb[static_cast<size_t>((py * iconSize + px) * 3)];
                p[0] = static_cast<uint8_t>(rgb >> 16);
                p[1] = static_cast<uint8_t>(rgb >> 8);
                p[2] = static_cast<uint8_t>(rgb);
            }
        }
    }
    std::string error;
    if (!writePng(argv[2], icon, &error)) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
