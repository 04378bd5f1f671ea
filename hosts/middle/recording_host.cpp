/*
 * Passes the game's calls on to another host while recording its answers, and plays such answers
 * back in order. On recording, a call goes to inner_ first; its result, with the keys that arrived
 * meanwhile, goes through add() to the writer. On playback, expect() takes the next record, throws
 * when its kind is not the one the game asks for, and its keys go into the keyboard buffer. Both
 * sides thus depend on the game making the same calls in the same order.
 */
#include "hosts/middle/recording_host.h"

#include <algorithm>
#include <chrono>

#include "machine/keyboard.h"

// Goes by places in the buffer: with 2 keys waiting before and 5 now, it copies those at 2, 3 and
// 4. The earlier count must be taken before the inner call, or keys that came during it would be
// missed.
std::vector<uint8_t> RecordingHost::keysSince(int waiting_before) const {
    std::vector<uint8_t> keys;
    for (int i = waiting_before; i < keysWaiting(); ++i) keys.push_back(keyWaitingAt(i));
    return keys;
}

// A mark now and then where no key comes: the pause and the title wait
// read no clock, and playback needs the time that passed there. Rarely, as
// each mark breaks the runs of quiet passes.
constexpr int64_t paceMarkInterval_ms = 10000;

// The mark goes before its answer, so that playback hears of the time passed first. With the last
// mark at 12000 ms, a quiet key test at 21999 gets none, one at 22000 a mark of 10000, and a key
// at 12350 one of 350.
void RecordingHost::add(const RecordedCall& call, bool marked) {
    const int64_t now_ms = elapsedMs_(context_);
    const bool brings_keys = !call.keys.empty() || call.kind == RecordedCall::keyWait;
    if (marked || brings_keys || now_ms - lastMark_ms_ >= paceMarkInterval_ms) {
        RecordedCall mark;
        mark.kind = RecordedCall::pace;
        // A clock that stepped back counts as no time; a gap too long for an int is held at the
        // largest.
        mark.delay_ms = static_cast<int>(std::clamp<int64_t>(now_ms - lastMark_ms_, 0, 0x7FFFFFFF));
        writer_.add(mark);
        lastMark_ms_ = now_ms;
    }
    writer_.add(call);
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    writer_.flushIfDue(std::chrono::duration_cast<std::chrono::milliseconds>(wall).count());
}

void RecordingHost::recordEnd(int exit_code, bool stopped_by_player) {
    RecordedCall end;
    end.kind = RecordedCall::end;
    // Only the low byte is kept, as checkEnd() compares it: -1 is recorded as 255.
    end.exitCode = exit_code & 255;
    end.stoppedByPlayer = stopped_by_player;
    add(end, true);
}

// A call in which keys may have come: those after the keys_before that
// waited when it began.
void RecordingHost::addWithKeys(RecordedCall::Kind kind, int keys_before, int delay_ms) {
    // All waiting keys count, not just the new ones: 65536 pass, 65537 stop the recording, as
    // pushKeys() would refuse them.
    if (static_cast<size_t>(keysWaiting()) > maxKeysWaiting) {
        // No playback would take them: the recording stops before them.
        writer_.stop("the recording stops: " + std::to_string(keysWaiting()) +
                     " keys wait at once, more than a recording holds (" + std::to_string(maxKeysWaiting) + ")");
        return;
    }
    RecordedCall call;
    call.kind = kind;
    call.delay_ms = delay_ms;
    call.keys = keysSince(keys_before);
    add(call);
}

void RecordingHost::keyTestFoundNothing() {
    const int before = keysWaiting();
    inner_.keyTestFoundNothing();
    addWithKeys(RecordedCall::keyTest, before);
}

void RecordingHost::waitForKey() {
    const int before = keysWaiting();
    writer_.flushBeforeAWait();
    inner_.waitForKey();
    addWithKeys(RecordedCall::keyWait, before);
}

TimeOfDay RecordingHost::timeOfDay() {
    RecordedCall call;
    call.kind = RecordedCall::clockRead;
    // Read once, so that the game gets the very time that is recorded; a second reading could
    // differ.
    call.time = inner_.timeOfDay();
    add(call);
    return call.time;
}

void RecordingHost::delay(int delay_ms) {
    const int before = keysWaiting();
    inner_.delay(delay_ms);
    addWithKeys(RecordedCall::delay, before, delay_ms);
}

// The next answer from the reader, past the pace marks (which go to the
// listener).
std::optional<RecordedCall> RecordingPlayer::readAnswer() {
    for (;;) {
        std::optional<RecordedCall> call = reader_.next();
        // This listener hears pace marks too, but not the end. Through exhausted() it may hear of
        // an answer before the game asks for it.
        if (call && call->kind != RecordedCall::end && recordListener_ != nullptr)
            recordListener_(recordContext_, *call);
        if (!call || call->kind != RecordedCall::pace) return call;
        if (paceListener_ != nullptr) paceListener_(paceContext_, call->delay_ms);
    }
}

std::optional<RecordedCall> RecordingPlayer::nextAnswer() {
    if (!lookedAhead_) return readAnswer();
    lookedAhead_ = false;
    return std::move(ahead_);
}

// Keeps the answer it looked at for nextAnswer(), so asking again reads no further. An end the
// game reached by itself gives false: the game must still get there for checkEnd() to compare.
bool RecordingPlayer::exhausted() {
    if (!lookedAhead_) {
        ahead_ = readAnswer();
        lookedAhead_ = true;
    }
    return !ahead_ || (ahead_->kind == RecordedCall::end && ahead_->stoppedByPlayer);
}

RecordedCall RecordingPlayer::expect(RecordedCall::Kind kind) {
    std::optional<RecordedCall> call = nextAnswer();
    if (!call) {
        std::string where = " after " + std::to_string(reader_.callsRead()) + " answers";
        if (reader_.uncheckedBytes() > 0) {
            where += ", at byte " + std::to_string(reader_.playableBytes()) + ", before " +
                     std::to_string(reader_.uncheckedBytes()) + " bytes of a flush that was never finished";
        }
        throw RecordingError{"the recording stops before the game's end (it was cut short)" + where};
    }
    if (call->kind == RecordedCall::end) {
        // A stop by the player is a proper way to end, so it is thrown as a SessionStop, not as an
        // error.
        if (call->stoppedByPlayer) throw SessionStop{SessionStop::Why::recordedStop, {}};
        throw RecordingError{"the game goes on where the recording ends (a recording of another game?)"};
    }
    if (call->kind != kind) {
        throw RecordingError{"the recording does not fit this game: answer " + std::to_string(reader_.callsRead()) +
                             " is " + recordedCallKindName(call->kind) + " where the game makes " +
                             recordedCallKindName(kind)};
    }
    return *call;
}

// The keys of an answer into the keyboard buffer, unless more would wait
// than any player types before the game reads them: a recording whose
// answers bring keys faster than the game takes them would otherwise fill
// the memory.
void RecordingPlayer::pushKeys(const std::vector<uint8_t>& keys) {
    const size_t waiting = static_cast<size_t>(keysWaiting()) + keys.size();
    // Checked before the first push, so that a refused answer leaves the buffer as it was: 65530
    // waiting and 7 more are one too many.
    if (waiting > maxKeysWaiting) {
        throw RecordingError{"the recording brings more keys than any player types: " + std::to_string(waiting) +
                             " would wait after answer " + std::to_string(reader_.callsRead()) + " (at most " +
                             std::to_string(maxKeysWaiting) + ")"};
    }
    for (uint8_t key : keys) pushKey(key);
}

void RecordingPlayer::answerKeyTest() { pushKeys(expect(RecordedCall::keyTest).keys); }
void RecordingPlayer::answerKeyWait() { pushKeys(expect(RecordedCall::keyWait).keys); }
TimeOfDay RecordingPlayer::answerClock() { return expect(RecordedCall::clockRead).time; }

void RecordingPlayer::answerDelay(int delay_ms) {
    const RecordedCall call = expect(RecordedCall::delay);
    // The right kind is not enough: another length also shows that the game has left the recorded
    // course.
    if (call.delay_ms != delay_ms) {
        throw RecordingError{"the recording does not fit this game: a delay of " + std::to_string(call.delay_ms) +
                             " ms where the game waits " + std::to_string(delay_ms) + " ms"};
    }
    pushKeys(call.keys);
}

void RecordingPlayer::checkEnd(int exit_code) {
    std::optional<RecordedCall> call = nextAnswer();
    if (!call) return;  // cut short right at the end: nothing was lost
    if (call->kind != RecordedCall::end) {
        throw RecordingError{"the game ended where the recording goes on (a recording of another game?)"};
    }
    // After a player's stop the exit code is not compared, as the game did not end itself there.
    if (!call->stoppedByPlayer && call->exitCode != (exit_code & 255)) {
        throw RecordingError{"the game ended with exit code " + std::to_string(exit_code) + ", the recorded one with " +
                             std::to_string(call->exitCode)};
    }
}

// Empty when the recording fits. The version is compared first, so that the data files are read
// only when it matches.
std::string playbackRefusal(const RecordingHeader& header, const std::string& game_version,
                            const std::string& drive_c) {
    if (header.gameVersion != game_version) {
        return "the recording was made with Varnastelle " + header.gameVersion + ", this is " + game_version;
    }
    const uint32_t here = shippedDataChecksum(drive_c);
    if (here != header.dataChecksum) {
        char text[64];
        std::snprintf(text, sizeof text, "checksum %08x, here %08x", static_cast<unsigned>(header.dataChecksum),
                      static_cast<unsigned>(here));
        return std::string("the recording was made with other level files or another logo picture (") + text + ")";
    }
    return {};
}
