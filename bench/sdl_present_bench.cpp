// Presenting one frame in the window host: the screen's changed part
// scaled into the window's pixels (2x, or to a 1000x750 window with one
// smooth step) and sent to the display.
//
// It opens a real window: on the X server in DISPLAY when there is one, else
// SDL's offscreen video driver (SDL_VIDEODRIVER chooses otherwise; audio is
// SDL's dummy driver unless SDL_AUDIODRIVER says). The label names the
// renderer the host chose. For the X server of a desktop without a GPU, or
// as the window tests see it:
//   Xvfb :7 -screen 0 1600x1200x24 -nolisten tcp & DISPLAY=:7 varna_sdl_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "game/game_state.h"
#include "game/random.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "screens/play_screen.h"

namespace {

std::unique_ptr<SdlHost> openHost(int width, int height, bool colour_aid = false) {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No settings file of the user's: the colour marks are on only when asked.
    setenv("XDG_CONFIG_HOME", "/nonexistent/varnastelle-bench", 1);
    auto host = std::make_unique<SdlHost>(WindowOptions{false, 1, colour_aid});
    attachHost(*host);
    SDL_SetWindowSize(host->sdlWindow(), width, height);
    SDL_PumpEvents();
    return host;
}

// A play screen as it looks in a game: a board of all colours, the panel.
void drawPlayScene() {
    graphicsMode = initGraphics();
    seedRandom(7);
    for (auto& cell : gameState.board.cells) cell = static_cast<uint8_t>(randomBelow(16));
    gameState.timeLimit = 30;
    gameState.movesLimit = 25;
    gameState.elapsedTicks = 12;
    gameState.movesMade = 7;
    gameState.turnsUsed = 2;
    gameState.turnsAllowed = 50;
    drawPlayScreen();
}

void present(benchmark::State& state, SdlVideo& video, bool always, bool colour_marks = false) {
    for (auto _ : state) benchmark::DoNotOptimize(video.present(false, always, colour_marks));
    state.SetLabel(video.rendererName());
}

// A whole frame: every row converted and copied.
void BM_PresentPlayScreen(benchmark::State& state) {
    auto host = openHost(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    drawPlayScene();
    present(state, host->video(), true);
}
BENCHMARK(BM_PresentPlayScreen)->Args({1280, 960})->Args({1000, 750})->Unit(benchmark::kMicrosecond);

// The same with the colour marks on: every cell's and the block's mark
// drawn over the frame.
void BM_PresentPlayScreenWithColourMarks(benchmark::State& state) {
    auto host = openHost(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    drawPlayScene();
    present(state, host->video(), true, true);
}
BENCHMARK(BM_PresentPlayScreenWithColourMarks)->Args({1280, 960})->Unit(benchmark::kMicrosecond);

// A tick as the play loop makes it: a few rows of the panel changed.
void BM_PresentTick(benchmark::State& state) {
    auto host = openHost(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    drawPlayScene();
    SdlVideo& video = host->video();
    video.present(false, true, false);
    int colour = 0;
    for (auto _ : state) {
        setFillStyle(1, ++colour & 15);
        fillBar(500, 400, 620, 416);  // a stripe of 17 rows, as a marker's
        benchmark::DoNotOptimize(video.present(false, false, false));
    }
    state.SetLabel(video.rendererName());
}
BENCHMARK(BM_PresentTick)->Args({1280, 960})->Args({1000, 750})->Unit(benchmark::kMicrosecond);

// The text screen (640x400 drawn from the console), whole.
void BM_PresentTextScreen(benchmark::State& state) {
    auto host = openHost(1280, 960);
    clearConsole();
    for (int row = 0; row < consoleRows - 1; ++row) {
        writeText("Help page text, a line of eighty characters or so, as the help pages show them.");
        endLine();
    }
    present(state, host->video(), true);
}
BENCHMARK(BM_PresentTextScreen)->Unit(benchmark::kMicrosecond);

// A blink of the text cursor: the cursor's cell only, on a full text screen.
void BM_PresentCursorBlink(benchmark::State& state) {
    auto host = openHost(1280, 960);
    clearConsole();
    for (int row = 0; row < consoleRows - 1; ++row) {
        writeText("Help page text, a line of eighty characters or so, as the help pages show them.");
        endLine();
    }
    SdlVideo& video = host->video();
    video.present(false, true, false);
    bool cursor = false;
    for (auto _ : state) {
        cursor = !cursor;
        benchmark::DoNotOptimize(video.present(cursor, false, false));
    }
    state.SetLabel(video.rendererName());
}
BENCHMARK(BM_PresentCursorBlink)->Unit(benchmark::kMicrosecond);

}  // namespace
