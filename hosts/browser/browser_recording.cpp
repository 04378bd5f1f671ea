#include "hosts/browser/browser_recording.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "hosts/middle/paced_playback.h"
#include "hosts/middle/recording_host.h"
#include "hosts/middle/screen_text.h"
#include "machine/dos_files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"
#include "program/state_json.h"

// The page's side (recording_library.js).
extern "C" {
double varna_js_now_ms();
// The recording of the game that has just ended; full: it stopped at its
// size limit; error: why it stopped early ("" when it did not).
void varna_js_recording(const uint8_t* bytes, int size, int full, const char* error);
// A recording plays: paused or not, at what speed.
void varna_js_playback_pace(int paused, double speed);
// How the playback ended (a PlaybackEnd).
void varna_js_playback_ended(int how);
void varna_js_last_screen(const char* state_json, const char* screen_text);
}

namespace {

// A recording kept in memory stops here: a ten-minute game takes a few
// kilobytes, so this is more play than anyone leaves a page open for.
constexpr size_t maxPageRecordingBytes = 4u << 20;
// The largest recording the page takes (a bigger file is no recording).
constexpr size_t maxHandedBytes = static_cast<size_t>(maxRecordingBytes);

enum PlaybackEnd { playedToItsEnd = 0, stoppedByViewer = 1, stoppedWherePlayerStopped = 2, notPlayable = 3 };

std::vector<uint8_t> handed;  // the recording the page handed over
bool stopAsked = false;       // the page asks the game that runs to stop

// The page stopped the game (for a recording handed over meanwhile).
struct StoppedByPage {};

int64_t pageMs(void*) { return static_cast<int64_t>(varna_js_now_ms()); }

// The page's host with a way to stop the game: at a keyboard test, or in a
// wait for a key, once the page has asked.
class StoppableGame : public Host {
public:
    explicit StoppableGame(BrowserHost& page) : page_(page) {}

    void keyTestFoundNothing() override {
        page_.keyTestFoundNothing();
        stopIfAsked();
    }
    // The page's wait for a key (a gamepad's presses too), a step at a
    // time, so that a stop asked meanwhile is seen.
    void waitForKey() override {
        while (keysWaiting() == 0) {
            stopIfAsked();
            page_.waitForKeyStep();
        }
    }
    TimeOfDay timeOfDay() override { return page_.timeOfDay(); }
    void delay(int delay_ms) override { page_.delay(delay_ms); }
    void speaker(int frequency_hz) override { page_.speaker(frequency_hz); }

private:
    static void stopIfAsked() {
        if (!stopAsked) return;
        stopAsked = false;
        throw StoppedByPage{};
    }

    BrowserHost& page_;
};

// A recording shown on the page: the page's keys are the viewer's.
class PagePlayback : public PacedPlayback, private PageKeys {
public:
    PagePlayback(BrowserHost& page, RecordingPlayer& player) : PacedPlayback(player, varna_js_now_ms()), page_(page) {
        page_.routeKeysTo(this);
        playing = this;
        paceChanged();
    }
    ~PagePlayback() override {
        page_.routeKeysTo(nullptr);
        playing = nullptr;
    }

    void speaker(int frequency_hz) override { page_.speaker(frequency_hz); }

    static PagePlayback* playing;

private:
    // The keys of the window's --play, by what they type.
    void pageKey(const BrowserKeyAction& action) override {
        if (action.kind != BrowserKeyAction::character) return;
        switch (action.code) {
            case ' ': control(PlaybackControl::pauseOrResume); break;
            case '+':
            case '=': control(PlaybackControl::faster); break;
            case '-': control(PlaybackControl::slower); break;
            case 27: control(PlaybackControl::stop); break;
            default: break;
        }
    }
    double viewerNowMs() override { return varna_js_now_ms(); }
    void showAndWait(int wait_ms) override { page_.showAndWait(wait_ms); }
    void viewerDelay(int delay_ms) override { page_.delay(delay_ms); }
    void paceChanged() override { varna_js_playback_pace(pace().paused() ? 1 : 0, pace().speed()); }

    BrowserHost& page_;
};

PagePlayback* PagePlayback::playing = nullptr;

}  // namespace

PageRunEnd playRecordedGame(BrowserHost& page, const std::string& drive_c) {
    stopAsked = false;
    StoppableGame game(page);
    RecordingWriter writer;
    RecordingHost recorder(game, writer, pageMs, nullptr);
    attachHost(recorder);
    setDriveC(drive_c);
    writer.openInMemory({VARNA_VERSION, startingDataPath(), shippedDataChecksum(drive_c)}, maxPageRecordingBytes);
    PageRunEnd end;
    bool stopped = false;
    try {
        runVarnastelle();
    } catch (const ProgramExit& exit) {
        end.code = exit.code;
        end.message = exit.message;
    } catch (const StoppedByPage&) {
        stopped = true;
    }
    recorder.recordEnd(end.code, stopped);
    writer.close();
    varna_js_recording(writer.bytes().data(), static_cast<int>(writer.bytes().size()), writer.full() ? 1 : 0,
                       writer.error().c_str());
    return end;
}

PageRunEnd playHandedRecording(BrowserHost& page, const std::string& drive_c) {
    stopAsked = false;
    std::vector<uint8_t> bytes;
    bytes.swap(handed);
    PageRunEnd end;
    int how = playedToItsEnd;
    bool attached = false;
    try {
        RecordingReader reader(std::move(bytes));
        const std::string refusal = playbackRefusal(reader.header(), VARNA_VERSION, drive_c);
        if (!refusal.empty()) throw RecordingError{refusal};
        RecordingPlayer player(reader);
        PagePlayback viewer(page, player);
        attachHost(viewer);
        attached = true;
        setDriveC(drive_c);
        try {
            runVarnastelle();
        } catch (const PlaybackStopped&) {
            how = viewer.stoppedByViewer() ? stoppedByViewer : stoppedWherePlayerStopped;
        } catch (const ProgramExit& exit) {
            player.checkEnd(exit.code);
            end.code = exit.code;
            end.message = exit.message;
        }
    } catch (const RecordingError& error) {
        end.code = 3;
        end.message = error.message;
        end.ran = attached;
        how = notPlayable;
    }
    varna_js_playback_ended(how);
    return end;
}

void reportLastScreen() { varna_js_last_screen(stateJson().c_str(), consoleText().c_str()); }

// ---- the page's calls ----

// Room for a recording of size bytes, which the page writes there before
// it starts the game with --play; null when it is too large.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* varna_recording_buffer(int size) {
    static uint8_t nothing;
    if (size < 0 || static_cast<size_t>(size) > maxHandedBytes) return nullptr;
    handed.assign(static_cast<size_t>(size), 0);
    return handed.empty() ? &nothing : handed.data();
}

// The page asks the game that runs to stop: a game at its next keyboard
// test or wait for a key, a playback at once.
extern "C" EMSCRIPTEN_KEEPALIVE void varna_stop_game() {
    if (PagePlayback::playing != nullptr) {
        PagePlayback::playing->control(PlaybackControl::stop);
    } else {
        stopAsked = true;
    }
}
