// One run of the game, the same for every host: the plain run, the run
// that is recorded (to a file, or in memory for the page), the playback at
// the viewer's pace and the replay as fast as it goes. The session attaches
// the host, sets drive C, runs the game, catches however it ends, writes the
// recording's end record, and hands the end back as a value: a host only
// reads its options, builds itself, runs the session and reports the end
// in its own words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hosts/middle/paced_playback.h"
#include "hosts/middle/recording_host.h"
#include "hosts/middle/resuming_host.h"
#include "machine/host.h"

struct SessionEnd {
    enum class How {
        gameExit,            // the game ended itself: code, and its run-time error's message ("" for an ordinary end)
        stoppedByPlayer,     // the player stopped it: closed the window or the page, the script ran out
        recordedStop,        // a recording played to where its player stopped the game
        stoppedByViewer,     // the viewer stopped a playback
        badRecording,        // the recording cannot be played, or played on: message (naming the file, if any)
        harnessFault,        // the host could not do what it was asked: message
        recordingNotOpened,  // the file to record into cannot be written: message
    };
    How how = How::gameExit;
    int code = 0;  // the game's exit code, for gameExit
    std::string message;
    bool gameRan = false;  // false: it ended before the game started
    // A recording that stopped on an error while the game went on (a full
    // disk): its one line, "" when it did not.
    std::string recordingFault;
};

class Session {
public:
    explicit Session(std::string drive_c) : drive_c_(std::move(drive_c)) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- before the game: each gives the end when it cannot be done ----

    // The game is recorded into the file as it is played; the file is
    // tried at once, so that one that cannot be written ends the run
    // before any window opens.
    std::optional<SessionEnd> recordTo(const std::string& file_name);
    // Or into memory, up to max_bytes (the page): recording() holds it,
    // flushed as the writer's `flushes` say (recording.h).
    void recordInMemory(size_t max_bytes, RecordingWriter::InMemory flushes = RecordingWriter::InMemory::untilTheEnd);
    RecordingWriter& recording() { return writer_; }

    // The recording to play: read, and judged (its version, the data it
    // was made with) before the game starts. Its faults name it by
    // `name`, when there is one. The reader is borrowed for the session.
    std::optional<SessionEnd> playFile(const std::string& file_name);
    std::optional<SessionEnd> playBytes(std::vector<uint8_t> bytes, const std::string& name = {});
    // What a player gave to play: a link that holds a recording, or its
    // fragment, by its form (hosts/middle/watch_link.h), else a file. A
    // link is read from its own text alone, and its faults name it "the
    // link".
    std::optional<SessionEnd> playFileOrLink(const std::string& given);
    std::optional<SessionEnd> playReader(RecordingReader& reader, const std::string& name);

    // A kept game to go on with (runResumed): read and judged as a
    // recording to play, its faults naming the file; the game is then
    // recorded anew into the same file, which takes the old one's place
    // only once it holds all of it and goes on live.
    std::optional<SessionEnd> resume(const std::string& file_name);

    // ---- the game ----

    // The plain run on host, recorded when a recording was asked for;
    // elapsed_ms is the player's time for the recording's pace marks.
    SessionEnd run(Host& host, RecordingHost::ElapsedMs elapsed_ms, void* context);
    // The kept game replayed as fast as it goes, showing nothing, then on
    // live on host as run() plays it. A recording that does not fit the
    // game on its way (badRecording) leaves its file as it was.
    SessionEnd runResumed(Host& host, RecordingHost::ElapsedMs elapsed_ms, void* context,
                          ResumedClock clock = ResumedClock::shifted);
    // The recording at the viewer's pace, or as fast as it goes with the
    // speaker and the delays' time going to sink (hosts/middle/fast_replay.h).
    SessionEnd playAtPace(PlaybackViewer& viewer);
    SessionEnd replayFast(Host& sink);

private:
    SessionEnd runGame(Host& host, RecordingPlayer* player);
    template <class Recorder>
    SessionEnd runRecorded(Recorder& recorder);
    RecordingHeader header() const;

    std::string drive_c_;
    RecordingWriter writer_;
    bool recording_ = false;
    std::optional<RecordingReader> ownReader_;
    RecordingReader* reader_ = nullptr;
    std::string named_;  // "NAME: " before the recording's faults
};
