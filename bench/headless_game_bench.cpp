// A whole game without a screen to show it: the menu, the title, and 10,000
// passes of the play loop on a virtual clock (one millisecond a pass, so
// about twenty ticks with their redraws and scans), then Esc and the
// farewell. This is the cost of the game's own code, with no host behind it.
#include <benchmark/benchmark.h>

#include "hosts/doubles/silent_host.h"
#include "machine/bios_keys.h"
#include "machine/dos_files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

namespace {

class ScriptedGameHost : public SilentHost {
public:
    explicit ScriptedGameHost(int passes) : passesLeft(passes) {}

    // Esc leaves the menu, two keys pass the title, one the level card;
    // then the passes run until Esc ends the game.
    void keyTestFoundNothing() override {
        SilentHost::keyTestFoundNothing();
        if (startKeysLeft > 0)
            pushStartKey();
        else if (--passesLeft == 0)
            pushKey(keyEsc);
    }
    void waitForKey() override {
        if (startKeysLeft > 0)
            pushStartKey();
        else
            pushKey(keyEnter);  // a notice or a line input: Enter leaves it
    }

private:
    void pushStartKey() { pushKey(startKeysLeft-- == 4 ? keyEsc : keySpace); }

    int startKeysLeft = 4;
    int passesLeft;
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
