// The costs that matter while a level is played: one scan of the board and
// one full redraw of the play screen into the framebuffer.
#include <benchmark/benchmark.h>

#include "bench_host.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/scan.h"
#include "machine/graphics.h"
#include "screens/play_screen.h"

namespace {

Board boardAtRandom(uint32_t seed, int colours) {
    seedRandom(seed);
    Board board;
    for (auto& cell : board.cells) cell = static_cast<uint8_t>(randomBelow(colours));
    return board;
}

// One scan of the same board each time, taken and given as a value.
void BM_ScanBoard(benchmark::State& state) {
    BenchHost host;
    Board board = boardAtRandom(1, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(board);
        Board after = scanned(board);
        benchmark::DoNotOptimize(after);
    }
}
BENCHMARK(BM_ScanBoard)->Arg(2)->Arg(16);

// Arg 1: keeping the colour areas, as the window and the page do; 0: not, as
// the headless driver.
void BM_DrawPlayScreen(benchmark::State& state) {
    BenchHost host;
    keepColourAreas(state.range(0) != 0);
    graphicsMode = initGraphics();
    gameState.board = boardAtRandom(2, 16);
    gameState.timeLimit = 30;
    gameState.movesLimit = 25;
    gameState.elapsedTicks = 12;
    gameState.movesMade = 7;
    gameState.turnsUsed = 2;  // not 1: the panel logo is read from disk only on a block's first ticks
    gameState.turnsAllowed = 50;
    gameState.score = -1234;
    for (auto _ : state) {
        drawPlayScreen();
        benchmark::DoNotOptimize(framebufferPixels()[0]);
    }
    keepColourAreas(false);
}
BENCHMARK(BM_DrawPlayScreen)->Arg(0)->Arg(1);

}  // namespace
