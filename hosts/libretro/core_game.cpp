/*
 * Runs one session on a thread of its own, in turns with the frontend's through the baton.
 * startNew, or prepareFrom and then startPrepared, must come before host() or a frame, since they
 * make the host that the thread uses. The thread fills end_ before it tells the baton that the
 * game has ended, so end_ is settled once ended() is true.
 */
#include "hosts/libretro/core_game.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace {

// The game's thread by its name in top -H, ps -L and the benches, beside
// the frontend's own threads.
void nameThisThread() {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "varnastelle");
#endif
}

}  // namespace

CoreGame::CoreGame(std::string drive_c, size_t max_recording_bytes)
    : driveC_(std::move(drive_c)), maxRecordingBytes_(max_recording_bytes), session_(driveC_) {}

CoreGame::~CoreGame() {
    // A game that was prepared but never started has no thread, and so nothing to stop or join.
    if (!thread_.joinable()) return;
    baton_.stopGame();
    thread_.join();
}

int64_t CoreGame::elapsedMs(void* game) { return static_cast<CoreGame*>(game)->host_->moment().elapsedMs; }

void CoreGame::launch(bool resumed) {
    thread_ = std::thread([this, resumed] {
        nameThisThread();
        if (baton_.awaitFirstTurn()) {
            end_ = resumed ? session_.runResumed(*host_, elapsedMs, this, ResumedClock::asTheHostTells)
                           : session_.run(*host_, elapsedMs, this);
        } else {
            end_.how = SessionEnd::How::stoppedByPlayer;
        }
        baton_.gameEnded();
    });
}

void CoreGame::startNew(const FrameMoment& from) {
    host_.emplace(baton_, from);
    session_.recordInMemory(maxRecordingBytes_);
    launch(false);
}

std::optional<std::string> CoreGame::prepareFrom(std::vector<uint8_t> recording) {
    if (const std::optional<SessionEnd> refused = session_.playBytes(std::move(recording), "the save state"))
        return refused->message;
    return std::nullopt;
}

void CoreGame::startPrepared(const FrameMoment& moment) {
    host_.emplace(baton_, moment);
    // The replayed game is recorded anew, so that it can be saved in its turn.
    session_.recordInMemory(maxRecordingBytes_);
    launch(true);
    // The replay, up to where the game hands back at the saved moment.
    baton_.runGame();
}

std::vector<uint8_t> CoreGame::recordingSoFar() {
    RecordingWriter& writer = session_.recording();
    if (!baton_.ended()) return writer.copyEndedHere();
    // After the end only the game's own exit leaves a recording to give; a stop or a fault gives
    // an empty one, and Core::serialize then fails.
    if (end_.how != SessionEnd::How::gameExit || writer.full() || writer.failed()) return {};
    return writer.bytes();
}
