// One game of the core on a thread of its own, recorded in memory from its
// first frame: a new game, or one that goes on from a save state (its
// recording replayed as fast as it goes, then live from the same moment).
// The frontend's thread gives it its frames (runFrame); the game's thread
// runs only inside that call (hosts/libretro/frame_baton.h), so between
// frames everything here may be read without a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/libretro/frame_baton.h"
#include "hosts/libretro/libretro_host.h"
#include "hosts/middle/session.h"

class CoreGame {
public:
    // The most a game's recording may take, for save states of a fixed size.
    explicit CoreGame(std::string drive_c, size_t max_recording_bytes);
    CoreGame(const CoreGame&) = delete;
    CoreGame& operator=(const CoreGame&) = delete;
    // The game's thread stopped where it stands and joined.
    ~CoreGame();

    // A new game from the moment (its time of day), started on the first
    // runFrame.
    void startNew(const FrameMoment& from);
    // The game of a save state: its recording, judged before any other
    // game is stopped (the one-line reason when it cannot be played), then
    // replayed up to the moment once started.
    std::optional<std::string> prepareFrom(std::vector<uint8_t> recording);
    void startPrepared(const FrameMoment& moment);

    void runFrame() { baton_.runGame(); }
    // The game has ended (its own end, or a fault): end() says how.
    bool ended() { return baton_.ended(); }
    const SessionEnd& end() const { return end_; }

    LibretroHost& host() { return *host_; }
    // The recording up to this moment, ended there; once the game has
    // ended itself, the whole of it. Empty when it no longer holds the game
    // (it came to its largest size).
    std::vector<uint8_t> recordingSoFar();

private:
    void launch(bool resumed);
    static int64_t elapsedMs(void* game);

    std::string driveC_;
    size_t maxRecordingBytes_;
    FrameBaton baton_;
    Session session_;
    std::optional<LibretroHost> host_;
    SessionEnd end_;
    std::thread thread_;
};
