/*
 * Carries one game from its setup to a SessionEnd. The setup methods choose what is recorded and
 * what is replayed, and return an end only when the game cannot start. One of the run methods then
 * builds the host that fits and hands it to runGame, where the exceptions that stop a game become
 * the end's kind and message. The replaying runs use the reader that playReader accepted, so they
 * need a successful setup first.
 */
#include "hosts/middle/session.h"

#include "hosts/middle/fast_replay.h"
#include "hosts/middle/resuming_host.h"
#include "hosts/middle/session_stop.h"
#include "hosts/middle/watch_link.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

namespace {

SessionEnd endBeforeTheGame(SessionEnd::How how, const std::string& message) {
    SessionEnd end;
    end.how = how;
    end.message = message;
    return end;
}

SessionEnd::How howOf(SessionStop::Why why) {
    switch (why) {
        // Shares the return after the switch.
        case SessionStop::Why::player: break;
        case SessionStop::Why::recordedStop: return SessionEnd::How::recordedStop;
        case SessionStop::Why::viewer: return SessionEnd::How::stoppedByViewer;
        case SessionStop::Why::harnessFault: return SessionEnd::How::harnessFault;
    }
    return SessionEnd::How::stoppedByPlayer;
}

// The game to its own end; every other end goes on up.
ProgramExit runToExit() {
    try {
        runVarnastelle();
    } catch (const ProgramExit& exit) {
        return exit;
    }
}

}  // namespace

RecordingHeader Session::header() const { return {VARNA_VERSION, startingDataPath(), shippedDataChecksum(drive_c_)}; }

std::optional<SessionEnd> Session::recordTo(const std::string& file_name) {
    std::string error;
    if (!writer_.open(file_name, header(), error)) return endBeforeTheGame(SessionEnd::How::recordingNotOpened, error);
    // Set only once the writer is open, since run() records whenever this is true.
    recording_ = true;
    return std::nullopt;
}

void Session::recordInMemory(size_t max_bytes, RecordingWriter::InMemory flushes) {
    writer_.openInMemory(header(), max_bytes, flushes);
    recording_ = true;
}

std::optional<SessionEnd> Session::playFile(const std::string& file_name) {
    try {
        // The session owns this reader: reader_ keeps its address, and the game's run reads
        // through it later.
        ownReader_.emplace(RecordingReader::fromFile(file_name));
    } catch (const RecordingError& error) {
        return endBeforeTheGame(SessionEnd::How::badRecording, file_name + ": " + error.message);
    }
    return playReader(*ownReader_, file_name);
}

std::optional<SessionEnd> Session::playBytes(std::vector<uint8_t> bytes, const std::string& name) {
    try {
        ownReader_.emplace(std::move(bytes));
    } catch (const RecordingError& error) {
        return endBeforeTheGame(SessionEnd::How::badRecording, (name.empty() ? "" : name + ": ") + error.message);
    }
    return playReader(*ownReader_, name);
}

std::optional<SessionEnd> Session::playFileOrLink(const std::string& given) {
    if (!looksLikeWatchLink(given)) return playFile(given);
    const std::string name = "the link";
    std::vector<uint8_t> bytes;
    std::string error;
    // A link that cannot be decoded ends like a damaged file; a good one goes on as bytes in
    // memory.
    if (!recordingOfLink(given, bytes, error)) return endBeforeTheGame(SessionEnd::How::badRecording, name + ": " + error);
    return playBytes(std::move(bytes), name);
}

std::optional<SessionEnd> Session::playReader(RecordingReader& reader, const std::string& name) {
    // Set before the check because runGame uses the same prefix for errors found later, in the
    // middle of the replay. An unnamed recording gets no prefix.
    named_ = name.empty() ? "" : name + ": ";
    const std::string refusal = playbackRefusal(reader.header(), VARNA_VERSION, drive_c_);
    if (!refusal.empty()) return endBeforeTheGame(SessionEnd::How::badRecording, named_ + refusal);
    // Reached only by a recording that was not refused.
    reader_ = &reader;
    return std::nullopt;
}

SessionEnd Session::runGame(Host& host, RecordingPlayer* player) {
    attachHost(host);
    setDriveC(drive_c_);
    SessionEnd end;
    end.gameRan = true;
    try {
        const ProgramExit exit = runToExit();
        // Only a pure replay passes a player, to hold the game's exit code against the recording.
        // Being inside the try, a RecordingError thrown here also ends as badRecording.
        if (player != nullptr) player->checkEnd(exit.code);
        end.code = exit.code;
        end.message = exit.message;
    } catch (const SessionStop& stop) {
        end.how = howOf(stop.why);
        end.message = stop.message;
    } catch (const RecordingError& error) {
        end.how = SessionEnd::How::badRecording;
        end.message = named_ + error.message;
    }
    return end;
}

// One file is both source and destination. It is read and checked first, so a refused recording
// returns before the writer is opened on its name.
std::optional<SessionEnd> Session::resume(const std::string& file_name) {
    if (std::optional<SessionEnd> refused = playFile(file_name)) return refused;
    return recordTo(file_name);
}

// Whatever stopped the game (the player, a fault of the host's) ends the
// recording there, whole: it replays to that point. Only a resumed game's
// recording that does not fit the game is dropped: the kept file stays as
// it was, for the host to put aside.
template <class Recorder>
SessionEnd Session::runRecorded(Recorder& recorder) {
    SessionEnd end = runGame(recorder, nullptr);
    // Leaves before recordEnd and close, so that no end is written to a recording that went wrong.
    if (end.how == SessionEnd::How::badRecording) {
        writer_.abandon();
        return end;
    }
    const bool exited = end.how == SessionEnd::How::gameExit;
    // An exit with code 3 is recorded as 3 and not stopped; any other end as 0 and stopped.
    recorder.recordEnd(exited ? end.code : 0, !exited);
    writer_.close();
    // Asked after close, so that a failure while writing the last records is reported too. It goes
    // in a field of its own and leaves the game's end as it was.
    if (writer_.failed()) end.recordingFault = writer_.error();
    return end;
}

SessionEnd Session::run(Host& host, RecordingHost::ElapsedMs elapsed_ms, void* context) {
    // Without a recording set up, the game runs on the host directly, and elapsed_ms and context
    // go unused.
    if (!recording_) return runGame(host, nullptr);
    RecordingHost recorder(host, writer_, elapsed_ms, context);
    return runRecorded(recorder);
}

// Needs a resume() that returned nothing: that sets reader_ and opens the writer. The resuming
// host replays from the one and writes to the other, then passes the game on to the live host.
SessionEnd Session::runResumed(Host& host, RecordingHost::ElapsedMs elapsed_ms, void* context, ResumedClock clock) {
    ResumingHost resuming(*reader_, writer_, host, elapsed_ms, context, clock);
    return runRecorded(resuming);
}

SessionEnd Session::playAtPace(PlaybackViewer& viewer) {
    RecordingPlayer player(*reader_);
    // The same player answers the game through the playback and is checked by runGame at the end,
    // so it has to outlive both.
    PacedPlayback playback(player, viewer);
    return runGame(playback, &player);
}

// Like playAtPace, but with FastReplay between the player and the sink.
SessionEnd Session::replayFast(Host& sink) {
    RecordingPlayer player(*reader_);
    FastReplay replay(player, sink);
    return runGame(replay, &player);
}
