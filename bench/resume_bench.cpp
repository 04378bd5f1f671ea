// Resuming a kept game: a game of N minutes played on a virtual clock as a
// window plays it (a pass of the play loop every 20 ms, a key every three
// seconds: moves and now and then a planting), recorded into a file that is
// flushed once a second of play, as the window's is. Then the time to
// resume it: the file read and checked, replayed as fast as it goes and
// written anew, up to the first call of the game that goes on live (where
// this host stops it). The counters give the file's size as played and
// after the resume.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "hosts/doubles/silent_host.h"
#include "hosts/middle/session.h"
#include "hosts/middle/session_stop.h"
#include "machine/bios_keys.h"
#include "machine/keyboard.h"

namespace {

constexpr int64_t passMs = 20;
const char* const driveC = VARNA_SOURCE_DIR "/bench/drive-c";

// The player: past the menu and the title, then a key every three seconds
// (the arrows round, Enter every seventh), for `minutes` of play; then the
// player leaves (the window closed), and the game is kept.
class Player : public SilentHost {
public:
    Player(RecordingWriter& writer, int minutes) : writer_(writer), endMs_(minutes * 60000LL) {}

    void keyTestFoundNothing() override {
        clock.advance(passMs);
        const int64_t now = clock.elapsedMs();
        if (now >= endMs_) throw SessionStop{SessionStop::Why::player, {}};
        if (now - lastFlushMs_ >= 1000) {
            writer_.flushIfDue(now, true);
            lastFlushMs_ = now;
        }
        if (startKeys_ > 0) {
            pushKey(startKeys_-- == 4 ? keyEsc : keySpace);
        } else if (now - lastKeyMs_ >= 3000) {
            lastKeyMs_ = now;
            static const int arrows[] = {scanRight, scanDown, scanLeft, scanUp};
            if (++keys_ % 7 == 0) {
                pushKey(keyEnter);
            } else {
                pushExtendedKey(static_cast<uint8_t>(arrows[keys_ % 4]));
            }
        }
    }
    void waitForKey() override { pushKey(startKeys_ > 0 ? (startKeys_--, keySpace) : keyEnter); }

private:
    RecordingWriter& writer_;
    int64_t endMs_;
    int64_t lastFlushMs_ = 0;
    int64_t lastKeyMs_ = 0;
    int startKeys_ = 4;
    int keys_ = 0;
};

// Live, the resumed game stops at once: what is measured is the way there.
class StopAtOnce : public SilentHost {
public:
    void keyTestFoundNothing() override { throw SessionStop{SessionStop::Why::player, {}}; }
    void waitForKey() override { throw SessionStop{SessionStop::Why::player, {}}; }
};

int64_t virtualMs(void* host) { return static_cast<SilentHost*>(host)->clock.elapsedMs(); }

// The kept game of `minutes`, made once.
std::string keptGame(int minutes) {
    static std::map<int, std::string> made;
    auto found = made.find(minutes);
    if (found != made.end()) return found->second;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("varna-resume-bench-" + std::to_string(minutes) + ".rec")).string();
    Session session(driveC);
    if (session.recordTo(file)) return {};
    Player player(session.recording(), minutes);
    session.run(player, virtualMs, &player);
    made[minutes] = file;
    return file;
}

void BM_ResumeKeptGame(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const std::string kept = keptGame(minutes);
    if (kept.empty()) {
        state.SkipWithError("the kept game could not be written");
        return;
    }
    const std::string copy = kept + ".resumed";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(kept, copy, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        Session session(driveC);
        if (session.resume(copy)) {
            state.SkipWithError("the kept game was refused");
            return;
        }
        StopAtOnce live;
        const SessionEnd end = session.runResumed(live, virtualMs, &live);
        if (end.how != SessionEnd::How::stoppedByPlayer) state.SkipWithError(end.message.c_str());
    }
    state.counters["played_bytes"] = static_cast<double>(std::filesystem::file_size(kept));
    state.counters["resumed_bytes"] = static_cast<double>(std::filesystem::file_size(copy));
}
BENCHMARK(BM_ResumeKeptGame)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
