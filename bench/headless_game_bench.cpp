// A whole game without a screen to show it: the menu, the title, and 10,000
// passes of the play loop on a virtual clock (one millisecond a pass, so
// about twenty ticks with their redraws and scans), then Esc and the
// farewell. This is the cost of the game's own code, with no host behind it.
#include <benchmark/benchmark.h>

#include "machine/dos_files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

namespace {

class ScriptedGameHost : public Host {
public:
    explicit ScriptedGameHost(int passes) : passesLeft(passes) {}

    // Esc leaves the menu, two keys pass the title, one the level card;
    // then the passes run until Esc ends the game.
    void keyTestFoundNothing() override {
        ++now_ms;
        if (startKeysLeft > 0)
            pushStartKey();
        else if (--passesLeft == 0)
            pushKey(27);
    }
    void waitForKey() override {
        if (startKeysLeft > 0)
            pushStartKey();
        else
            pushKey(13);  // a notice or a line input: Enter leaves it
    }
    TimeOfDay timeOfDay() override {
        const long long day_ms = now_ms % (24LL * 3600 * 1000);
        return TimeOfDay{static_cast<int>(day_ms / 3600000), static_cast<int>(day_ms / 60000 % 60),
                         static_cast<int>(day_ms / 1000 % 60), static_cast<int>(day_ms / 10 % 100)};
    }
    void delay(int delay_ms) override { now_ms += delay_ms; }
    void speaker(int) override {}

private:
    void pushStartKey() { pushKey(startKeysLeft-- == 4 ? 27 : ' '); }

    int startKeysLeft = 4;
    int passesLeft;
    long long now_ms = 12LL * 3600 * 1000;
};

void BM_HeadlessGameOf10000Passes(benchmark::State& state) {
    for (auto _ : state) {
        ScriptedGameHost host(10000);
        attachHost(host);
        setDriveC(VARNA_SOURCE_DIR "/bench/drive-c");
        try {
            runVarnastelle();
        } catch (const ProgramExit& stop) {
            if (stop.code != 0) state.SkipWithError(stop.message.c_str());
        }
    }
}
BENCHMARK(BM_HeadlessGameOf10000Passes)->Unit(benchmark::kMillisecond);

}  // namespace
