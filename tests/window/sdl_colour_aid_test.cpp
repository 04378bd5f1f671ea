// The window's colour marks as it draws them: where they fall in the
// window's pixels at any size, that a part of the window drawn anew gets
// the same marks as the whole, and which part a change of the marks makes
// the window draw anew.
#include "hosts/sdl/sdl_colour_aid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "hosts/middle/frame_presenter.h"
#include "hosts/middle/screen_layout.h"
#include "machine/graphics.h"
#include "screens/play_screen.h"

namespace {

constexpr int cellPitch = 45;

struct Cell {
    int row, col;  // 1..8
};

// The board's cells as the play screen names them, the colour of cell (r,
// c) being ((r - 1) * 8 + c - 1) mod 16 unless recoloured, and the cursor
// block on `block` in colour 15.
std::vector<MarkRect> boardMarks(Cell block, Cell recoloured = {0, 0}, int new_colour = 0) {
    resetGraphicsDevice();
    setGraphicsMode(vgaHighMode);
    keepColourAreas(true);
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            const int x = cellPitch * c, y = cellPitch * r;
            int colour = ((r - 1) * 8 + c - 1) % 16;
            if (r == recoloured.row && c == recoloured.col) colour = new_colour;
            nameColourArea(x + 1, y + 1, x + cellPitch - 1, y + cellPitch - 1, colour);
            if (r == block.row && c == block.col) nameColourArea(x + 11, y + 11, x + 34, y + 34, 15);
        }
    }
    std::vector<MarkRect> marks = layoutColourMarks(colourAreas());
    keepColourAreas(false);
    return marks;
}

ScaleRect areaOf(int window_w, int window_h) {
    const ScreenLayout layout = layoutScreen(window_w, window_h, screenWidth, screenHeight);
    return {layout.areaX, layout.areaY, layout.areaWidth, layout.areaHeight};
}

// The window's pixels, one byte each: 0 where no mark is, else ink + 1.
struct Window {
    int width, height;
    std::vector<uint8_t> pixels;
    Window(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    void paint(const std::vector<WindowMark>& marks) {
        for (const WindowMark& m : marks) {
            for (int y = m.rect.y; y < m.rect.y + m.rect.h; ++y)
                for (int x = m.rect.x; x < m.rect.x + m.rect.w; ++x)
                    pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(m.ink + 1);
        }
    }
};

const struct WindowSize {
    const char* what;
    int width, height;
} windowSizes[] = {
    {"1x", 640, 480},
    {"2x", 1280, 960},
    {"3x", 1920, 1440},
    {"1000x750", 1000, 750},
    {"full screen 1600x1200", 1600, 1200},
    {"1366x768, bars beside", 1366, 768},
    {"1920x1080, bars beside", 1920, 1080},
    {"801x999, bars above and below", 801, 999},
};

TEST(WindowMarks, AtWholeFactorsEachIsItsScreenRectangleEnlarged) {
    const std::vector<MarkRect> marks = boardMarks({3, 4});
    ASSERT_GT(marks.size(), 64u);
    for (const int factor : {1, 2, 3}) {
        SCOPED_TRACE(factor);
        const ScaleRect area{13, 7, screenWidth * factor, screenHeight * factor};
        std::vector<WindowMark> placed;
        placeMarks(marks, area, area, placed);
        ASSERT_EQ(placed.size(), marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(placed[i].rect.x, 13 + marks[i].x * factor);
            EXPECT_EQ(placed[i].rect.y, 7 + marks[i].y * factor);
            EXPECT_EQ(placed[i].rect.w, marks[i].width * factor);
            EXPECT_EQ(placed[i].rect.h, marks[i].height * factor);
            EXPECT_EQ(placed[i].ink, marks[i].ink);
        }
    }
}

TEST(WindowMarks, AtAnySizeEachStaysOnTheWindowPixelsOfItsScreenPixels) {
    const std::vector<MarkRect> marks = boardMarks({3, 4});
    for (const WindowSize& size : windowSizes) {
        SCOPED_TRACE(size.what);
        const ScaleRect area = areaOf(size.width, size.height);
        const double sx = static_cast<double>(area.w) / screenWidth, sy = static_cast<double>(area.h) / screenHeight;
        std::vector<WindowMark> placed;
        placeMarks(marks, area, {0, 0, size.width, size.height}, placed);
        ASSERT_EQ(placed.size(), marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            const MarkRect& m = marks[i];
            const ScaleRect& r = placed[i].rect;
            // Within the window pixels that show the mark's screen pixels,
            // and as wide and high as those, give or take the one pixel
            // where a screen edge falls inside a window pixel.
            EXPECT_GE(r.x, area.x + static_cast<int>(std::floor(m.x * sx)));
            EXPECT_LE(r.x + r.w, area.x + static_cast<int>(std::ceil((m.x + m.width) * sx)));
            EXPECT_GE(r.y, area.y + static_cast<int>(std::floor(m.y * sy)));
            EXPECT_LE(r.y + r.h, area.y + static_cast<int>(std::ceil((m.y + m.height) * sy)));
            EXPECT_LE(std::abs(r.w - m.width * sx), 1.0);
            EXPECT_LE(std::abs(r.h - m.height * sy), 1.0);
        }
    }
}

TEST(WindowMarks, APartDrawnAnewGetsTheMarksTheWholeHasThere) {
    const std::vector<MarkRect> marks = boardMarks({8, 1});
    for (const WindowSize& size : windowSizes) {
        SCOPED_TRACE(size.what);
        const ScaleRect area = areaOf(size.width, size.height);
        const ScaleRect window{0, 0, size.width, size.height};
        std::vector<WindowMark> placed;
        Window whole(size.width, size.height);
        placeMarks(marks, area, window, placed);
        whole.paint(placed);
        // The window in uneven tiles, as frames of changed parts draw it.
        Window pieces(size.width, size.height);
        const int across[] = {0, 97, 98, 351, 352, 700, size.width};
        const int down[] = {0, 1, 200, 333, 334, 601, size.height};
        for (int i = 0; i + 1 < 7; ++i) {
            for (int j = 0; j + 1 < 7; ++j) {
                const int x0 = std::min(across[i], size.width), x1 = std::min(across[i + 1], size.width);
                const int y0 = std::min(down[j], size.height), y1 = std::min(down[j + 1], size.height);
                if (x0 >= x1 || y0 >= y1) continue;
                const ScaleRect clip{x0, y0, x1 - x0, y1 - y0};
                placeMarks(marks, area, clip, placed);
                for (const WindowMark& m : placed) {
                    EXPECT_TRUE(m.rect.x >= x0 && m.rect.y >= y0 && m.rect.x + m.rect.w <= x1 &&
                                m.rect.y + m.rect.h <= y1)
                        << "a piece drawn outside its part";
                }
                pieces.paint(placed);
            }
        }
        EXPECT_TRUE(pieces.pixels == whole.pixels);
    }
}

// Whether the rect holds the mark (its screen rectangle).
bool holds(const ScaleRect& r, const MarkRect& m) {
    return m.x >= r.x && m.y >= r.y && m.x + m.width <= r.x + r.w && m.y + m.height <= r.y + r.h;
}
// The screen's pixels of the cells from `from` to `to` (rows and columns
// both in order).
ScaleRect cellsBox(Cell from, Cell to) {
    return {cellPitch * from.col, cellPitch * from.row, cellPitch * (to.col - from.col + 1),
            cellPitch * (to.row - from.row + 1)};
}

TEST(WindowMarks, ADrawingAnewTakesInEveryMarkThatCameOrWent) {
    const std::vector<MarkRect> before = boardMarks({3, 4});
    struct Case {
        const char* what;
        std::vector<MarkRect> now;
        ScaleRect within;  // where the changed part must lie: empty for none
    };
    std::vector<MarkRect> reordered = before;
    std::reverse(reordered.begin(), reordered.end());
    const std::vector<Case> cases = {
        {"the board drawn again as it was", boardMarks({3, 4}), {}},
        {"the same marks in another order", reordered, {}},
        {"a cell recoloured", boardMarks({3, 4}, {6, 2}, 12), cellsBox({6, 2}, {6, 2})},
        {"the block moved right", boardMarks({3, 5}), cellsBox({3, 4}, {3, 5})},
        {"the block moved up and left", boardMarks({2, 3}), cellsBox({2, 3}, {3, 4})},
        {"the block planted: its cell in its colour", boardMarks({3, 4}, {3, 4}, 15), cellsBox({3, 4}, {3, 4})},
        {"every area forgotten (the pause)", {}, cellsBox({1, 1}, {8, 8})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScaleRect changed = marksChangedRect(before, c.now);
        if (c.within.empty()) {
            EXPECT_TRUE(changed.empty());
            continue;
        }
        ASSERT_FALSE(changed.empty());
        EXPECT_TRUE(changed.x >= c.within.x && changed.y >= c.within.y &&
                    changed.x + changed.w <= c.within.x + c.within.w &&
                    changed.y + changed.h <= c.within.y + c.within.h)
            << changed.x << "," << changed.y << " " << changed.w << "x" << changed.h;
        // Every mark that is in one list only lies in it.
        for (const auto* list : {&before, &c.now}) {
            const auto* other = list == &before ? &c.now : &before;
            for (const MarkRect& m : *list) {
                if (std::find(other->begin(), other->end(), m) == other->end()) {
                    EXPECT_TRUE(holds(changed, m));
                }
            }
        }
    }
}

// Started with the marks off, as the settings file has them, and switched on
// (F12) over a board already drawn: the marks are there at once, with no
// redraw by the game, because the window asks the machine to keep the
// areas as it starts, whatever the aid's setting.
TEST(WindowColourAid, SwitchedOnOverABoardAlreadyDrawnItMarksItAtOnce) {
    char home[] = "/tmp/varna-colour-aid-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", home, 1), 0);
    resetGraphicsDevice();
    keepColourAreas(false);
    SdlColourAid aid;
    aid.start(false);
    ASSERT_FALSE(aid.on());
    initGraphics();
    for (int r = 1; r <= boardSize; ++r)
        for (int c = 1; c <= boardSize; ++c) gameState.board.at(r, c) = static_cast<uint8_t>((r * 5 + c) % 16);
    gameState.cursorRow = 6;
    gameState.cursorCol = 2;
    gameState.cursorColour = 9;
    gameState.turnsUsed = 2;  // past the first block: no small logo read from disk
    gameState.turnsAllowed = 50;
    settings.dataPath = "c:\\nowhere\\";
    drawPlayScreen();
    // What the play screen names: each cell's inside, the block's after its cell's.
    std::vector<ColourArea> areas;
    for (int c = 1; c <= boardSize; ++c) {
        for (int r = 1; r <= boardSize; ++r) {
            const int x = cellPitch * c, y = cellPitch * r;
            areas.push_back({x + 1, y + 1, x + cellPitch - 1, y + cellPitch - 1, gameState.board.at(r, c)});
            if (r == 6 && c == 2) areas.push_back({x + 11, y + 11, x + 34, y + 34, 9});
        }
    }
    aid.toggle();
    EXPECT_TRUE(aid.on());
    // The marks the window's frames draw, as the presenter lays them out.
    FramePresenter presenter;
    EXPECT_EQ(presenter.marks().size(), layoutColourMarks(areas).size());
    EXPECT_TRUE(presenter.marks() == layoutColourMarks(areas));
    keepColourAreas(false);
    std::filesystem::remove_all(home);
}

}  // namespace
