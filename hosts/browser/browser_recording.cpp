#include "hosts/browser/browser_recording.h"

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/browser/browser_kept_game.h"
#include "hosts/middle/paced_playback.h"
#include "hosts/middle/screen_text.h"
#include "hosts/middle/session.h"
#include "hosts/middle/session_stop.h"
#include "machine/keyboard.h"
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

// The largest recording the page takes (a bigger file is no recording).
constexpr size_t maxHandedBytes = static_cast<size_t>(maxRecordingBytes);

enum PlaybackEnd { playedToItsEnd = 0, stoppedByViewer = 1, stoppedWherePlayerStopped = 2, notPlayable = 3 };

std::vector<uint8_t> handed;  // the recording the page handed over
bool stopAsked = false;       // the page asks the game that runs to stop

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
    // The page stopped the game (for a recording handed over meanwhile):
    // as the player's stop, it ends the recording whole.
    static void stopIfAsked() {
        if (!stopAsked) return;
        stopAsked = false;
        throw SessionStop{SessionStop::Why::player, {}};
    }

    BrowserHost& page_;
};

// A recording shown on the page: the page's keys are the viewer's.
class PageViewer : public PlaybackViewer {
public:
    explicit PageViewer(BrowserHost& page) : page_(page) { watching = this; }
    ~PageViewer() override { watching = nullptr; }
    PageViewer(const PageViewer&) = delete;
    PageViewer& operator=(const PageViewer&) = delete;

    double nowMs() override { return varna_js_now_ms(); }
    void showAndWait(int wait_ms) override { page_.showAndWait(wait_ms); }
    void delay(int delay_ms) override { page_.delay(delay_ms); }
    void speaker(int frequency_hz) override { page_.speaker(frequency_hz); }
    void paceChanged(const PlaybackPace& pace) override { varna_js_playback_pace(pace.paused() ? 1 : 0, pace.speed()); }

    // The page's Stop.
    void stop() { viewerControl(PlaybackControl::stop); }

    // The keys by what they type, as the window's --play takes them.
    void pageKey(const BrowserKeyAction& action) {
        if (action.kind == BrowserKeyAction::character) viewerKey(action.code);
    }

    static PageViewer* watching;

private:
    BrowserHost& page_;
};

PageViewer* PageViewer::watching = nullptr;

int playbackEndOf(const SessionEnd& end) {
    switch (end.how) {
        case SessionEnd::How::stoppedByViewer: return stoppedByViewer;
        case SessionEnd::How::recordedStop: return stoppedWherePlayerStopped;
        case SessionEnd::How::badRecording: return notPlayable;
        default: return playedToItsEnd;
    }
}

// The game's recording to the page, and its end to the keeping: a game
// that ended itself is kept no more, nor one the page stopped for a
// recording dropped on it (the player gave it up for that, as its
// recording is given up).
SessionEnd recorded(Session& session, const SessionEnd& end) {
    const RecordingWriter& writer = session.recording();
    varna_js_recording(writer.bytes().data(), static_cast<int>(writer.bytes().size()), writer.full() ? 1 : 0,
                       writer.error().c_str());
    keptGameOver(session, end.how == SessionEnd::How::gameExit || end.how == SessionEnd::How::stoppedByPlayer);
    return end;
}

}  // namespace

SessionEnd playRecordedGame(BrowserHost& page, const std::string& drive_c) {
    stopAsked = false;
    StoppableGame game(page);
    Session session(drive_c);
    keepGame(session);
    return recorded(session, session.run(game, pageMs, nullptr));
}

SessionEnd playResumedGame(BrowserHost& page, const std::string& drive_c) {
    stopAsked = false;
    std::vector<uint8_t> bytes;
    bytes.swap(handed);
    Session session(drive_c);
    if (std::optional<SessionEnd> refused = session.playBytes(std::move(bytes))) {
        keptGameUnplayable(refused->message);
        return playRecordedGame(page, drive_c);
    }
    keepGame(session);
    StoppableGame game(page);
    const SessionEnd end = session.runResumed(game, pageMs, nullptr);
    if (end.how == SessionEnd::How::badRecording) {
        keptGameUnplayable(end.message);
        return playRecordedGame(page, drive_c);
    }
    return recorded(session, end);
}

SessionEnd playHandedRecording(BrowserHost& page, const std::string& drive_c) {
    stopAsked = false;
    std::vector<uint8_t> bytes;
    bytes.swap(handed);
    Session session(drive_c);
    std::optional<SessionEnd> end = session.playBytes(std::move(bytes));
    if (!end) {
        PageViewer viewer(page);
        end = session.playAtPace(viewer);
    }
    varna_js_playback_ended(playbackEndOf(*end));
    return *end;
}

bool playbackKeyDown(const BrowserKeyAction& action) {
    if (PageViewer::watching == nullptr) return false;
    PageViewer::watching->pageKey(action);
    return true;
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
    if (PageViewer::watching != nullptr) {
        PageViewer::watching->stop();
    } else {
        stopAsked = true;
    }
}
