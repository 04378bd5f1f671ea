#include "hosts/browser/browser_kept_game.h"

#include <emscripten.h>

#include <chrono>
#include <string>

#include "program/state_json.h"

// The page's side (resume_library.js).
extern "C" {
void varna_js_kept(const uint8_t* bytes, int size);
void varna_js_kept_over(int over);
void varna_js_kept_unplayable(const char* message);
}

namespace {

// A ten-minute game takes a few kilobytes: this is more play than anyone
// leaves a page open for (and the memory the page keeps it in).
constexpr size_t maxKeptBytes = 4u << 20;

RecordingWriter* kept = nullptr;  // the writer of the game that runs, kept

void flushed(void*, const std::vector<uint8_t>& bytes) { varna_js_kept(bytes.data(), static_cast<int>(bytes.size())); }

}  // namespace

void keepGame(Session& session) {
    session.recordInMemory(maxKeptBytes, RecordingWriter::InMemory::keptEverySecond);
    kept = &session.recording();
    kept->onFlush(flushed, nullptr);
}

void keptGameOver(Session& session, bool over) {
    session.recording().onFlush(nullptr, nullptr);
    kept = nullptr;
    varna_js_kept_over(over ? 1 : 0);
}

void keptGameUnplayable(const std::string& message) { varna_js_kept_unplayable(message.c_str()); }

// ---- the page's calls ----

// The page is hidden or left: what the game has played so far goes to the
// page at once. The game is then between two of its calls (waiting in one
// of the host's), where the writer stands between two records.
extern "C" EMSCRIPTEN_KEEPALIVE void varna_flush_kept() {
    if (kept == nullptr) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    kept->flushIfDue(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), true);
}

// The game's records as the headless driver's `state` prints them, at any
// moment: for the page's tests, which compare a resumed game with the one
// that was left.
extern "C" EMSCRIPTEN_KEEPALIVE const char* varna_state_json() {
    static std::string json;
    json = stateJson();
    return json.c_str();
}
