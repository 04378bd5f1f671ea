// Recordings of a game: every answer the host gave to the machine's calls
// (each clock reading, each keyboard test and the keys that came with it,
// each key wait, each delay), so that the same game plays again exactly.
// The game is deterministic: given these answers it always does the same.
//
// The file format is described in HACKING.md ("Recordings"). In short: a
// header of text lines, then a stream of one-byte records with
// variable-length numbers, where a stretch of records that came before (up
// to 64 records back) is written as a copy of it, and every flush ends with
// a check (a CRC-32 of all since the last one), so that damage anywhere is
// found before the game plays. A ten-minute game takes a few kilobytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/middle/replacing_file.h"
#include "machine/host.h"

// The format's first line, and the versions: 1 had no checks; this game
// writes 2 and reads both, so that the recordings players keep still play.
constexpr const char* recordingMagic = "VARNASTELLE RECORDING";
constexpr int recordingFormatVersion = 2;
constexpr int oldestRecordingFormat = 1;

// No player types more keys than this before the game reads them: a
// recording whose playback would have more waiting is refused there (every
// host plays through RecordingPlayer), and the recording of a game that has
// more waiting stops, so that what is written always plays.
constexpr size_t maxKeysWaiting = 65536;
// A record brings at most as many keys as may wait, in writer and reader.
constexpr size_t maxKeysPerRecord = maxKeysWaiting;
// The largest recording, written or read: some 700 hours of play.
constexpr int64_t maxRecordingBytes = 64 * 1024 * 1024;

// One answer, as the recording holds it.
struct RecordedCall {
    enum Kind : uint8_t {
        clockRead,  // timeOfDay: `time`
        keyTest,    // a keyboard test that found nothing: `keys` arrived meanwhile
        keyWait,    // a blocking key read: `keys` arrived (the read waits again when none did)
        delay,      // the game waited `delay_ms`: `keys` arrived meanwhile
        end,        // the game ended with `exitCode`, or the player stopped it
        pace,       // `delay_ms` of the player's time passed since the last pace mark:
                    // not an answer, only for playing a recording at its own pace
    };
    Kind kind = keyTest;
    TimeOfDay time;
    int delay_ms = 0;
    std::vector<uint8_t> keys;
    int exitCode = 0;
    bool stoppedByPlayer = false;  // end: the window was closed, the game did not end itself

    bool operator==(const RecordedCall&) const;
};

// "a clock reading", "a key wait" ...: for messages.
std::string recordedCallKindName(RecordedCall::Kind kind);

// What a recording was made with; playback refuses what does not match.
struct RecordingHeader {
    std::string gameVersion;
    std::string dataPath;       // the data path the game starts with
    uint32_t dataChecksum = 0;  // of the shipped level files and logo picture
};

// A checksum (CRC-32) of the shipped data as drive C holds it: varna\LEV0.dat
// to LEV15.dat and varna\tarn.gfx, each by name and content, read a block
// at a time. A missing file counts as such, and so does one that is no
// regular file or larger than any file of its kind (machine/file_limits.h),
// without a byte of it read.
uint32_t shippedDataChecksum(const std::string& drive_c);

// A bad recording: its one-line message says what is wrong.
struct RecordingError {
    std::string message;
};

// Writes a recording as the game plays. It never blocks the game for long:
// the records go into a buffer that is written out, with its check, at
// least once a second, so that a crash or a closed window keeps everything
// up to that moment, and at the end.
//
// Every write is checked. One that fails (a full disk) stops the
// recording with a one-line error(): what is on disk then is whole up to
// its last flush and plays as a game cut short, and the listener hears of
// it at once. A file that holds a recording already is replaced only by
// the new one's first flush of records (ReplacingFile): a game that never
// got that far leaves it as it was.
class RecordingWriter {
public:
    RecordingWriter() = default;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;
    ~RecordingWriter();

    // Opens FILE for writing and writes the header to it; false with a
    // one-line message when it cannot, before anything is replaced.
    bool open(const std::string& file_name, const RecordingHeader& header, std::string& error);
    // The same into memory (for the page, which offers it as a download,
    // and for tests): bytes() holds the recording up to its last flush. It
    // stops before max_bytes, at a flush of its own: what it holds then
    // plays as a game cut short. Kept (the page keeps the game being played
    // in the browser's storage), it is flushed at least once a second as a
    // file is, and each flush is told to the flush listener.
    enum class InMemory { untilTheEnd, keptEverySecond };
    void openInMemory(const RecordingHeader& header, size_t max_bytes = SIZE_MAX,
                      InMemory flushes = InMemory::untilTheEnd);

    // One answer; nothing after the end of the game.
    void add(const RecordedCall& call);
    // Writes out what is buffered, with its check, when a second has passed
    // since the last time (now_ms on any steady clock), or at once when
    // `force`. In memory only `force` does: nothing there outlives a crash.
    void flushIfDue(int64_t now_ms, bool force = false);
    // The game is about to wait for the player, maybe for long: what it
    // has played goes out now, however recent the last flush, so that a
    // crash while it waits loses none of it. Not for a recording in memory
    // that nobody keeps, where a flush only costs bytes.
    void flushBeforeAWait();
    // Writes out the run being counted and what is buffered; the file is
    // closed (the bytes of an in-memory recording stay). A file that got
    // no records is removed, and what it was to replace stays.
    void close();
    // Stops the recording with `why` as its error: what was added so far
    // is written out and kept, nothing more is.
    void stop(const std::string& why);
    // Drops the recording: a file that has not yet taken its target's
    // place is removed, and the target stays as it was.
    void abandon();

    // The recording has stopped on an error (a write that failed, a file
    // come to its largest size, stop()); error() says so in one line.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // Called once, with error(), when the recording stops on an error.
    using FailureListener = void (*)(void* context, const std::string& error);
    void onFailure(FailureListener listener, void* context) {
        listener_ = listener;
        listenerContext_ = context;
    }

    // Called with bytes() after each flush of a recording in memory.
    using FlushListener = void (*)(void* context, const std::vector<uint8_t>& bytes);
    void onFlush(FlushListener listener, void* context) {
        flushListener_ = listener;
        flushContext_ = context;
    }

    const std::vector<uint8_t>& bytes() const { return memory_; }
    // The recording in memory as close() would leave it now, ended by the
    // player's stop, so that it replays to this moment and a resumed game
    // goes on live from there; the writer itself goes on unchanged. Empty
    // when the recording no longer holds the game up to now (it came to its
    // largest size, or stopped on an error).
    std::vector<uint8_t> copyEndedHere() const;
    // The recording has come to its largest size and takes no more (in
    // memory, max_bytes; in a file, maxRecordingBytes, which is an error).
    bool full() const { return full_; }
    int64_t callsRecorded() const { return calls_; }

private:
    void reset();
    std::vector<uint8_t> encode(const RecordedCall& call);
    void remember(const std::vector<uint8_t>& record);
    void emitCopy();
    bool fits(size_t size, int64_t copies) const;
    void put(const uint8_t* data, size_t size);
    bool writeOut();
    void becomeFull();
    void fail(const std::string& message);

    ReplacingFile file_;
    std::string fileName_;
    bool recording_ = false;  // open, and neither closed nor stopped
    bool inMemory_ = false;
    bool kept_ = false;  // in memory, flushed every second all the same
    FlushListener flushListener_ = nullptr;
    void* flushContext_ = nullptr;
    std::vector<uint8_t> memory_;
    size_t maxBytes_ = SIZE_MAX;
    size_t written_ = 0;  // bytes written out, checks included
    bool full_ = false;
    bool failed_ = false;
    std::string error_;
    FailureListener listener_ = nullptr;
    void* listenerContext_ = nullptr;
    std::vector<uint8_t> buffer_;  // not yet written out: all since the last check
    int64_t lastFlush_ms_ = 0;
    int64_t calls_ = 0;
    bool ended_ = false;  // the end has been recorded: nothing more goes in
    int32_t lastHundredths_ = 0;

    // The last records, as bytes; the copy being counted (`copied_`
    // records, each the one `distance_` before it); and how many records in
    // a row have matched the ones 1, 2 ... 64 back.
    std::vector<std::vector<uint8_t>> history_;
    int distance_ = 0;
    int64_t copied_ = 0;
    std::array<uint32_t, 64> matched_{};
};

// Reads a recording from its bytes, one answer at a time. Every fault of
// the file (damaged, foreign, another version) is a RecordingError with the
// byte it was found at; no content makes it crash, and the number of
// answers is bounded, so that no file makes playback run for ever. A file
// of format 2 is checked whole before its first answer: a record is given
// only once its check has been found to match.
class RecordingReader {
public:
    static constexpr int64_t defaultMaxCalls = 200'000'000;

    explicit RecordingReader(std::vector<uint8_t> bytes, int64_t max_calls = defaultMaxCalls);
    // Reads a file: a regular one of at most maxRecordingBytes whose first
    // bytes are a recording's; RecordingError (naming the file and why)
    // before more than those first bytes are read otherwise.
    static RecordingReader fromFile(const std::string& file_name);

    const RecordingHeader& header() const { return header_; }
    int formatVersion() const { return version_; }

    // The next answer; nullopt when the recording stops without an end
    // record (the game crashed or the file was cut short).
    std::optional<RecordedCall> next();
    int64_t callsRead() const { return calls_; }
    // Where the answers stop: the end of the file, or of its last check.
    size_t playableBytes() const { return bytes_.size(); }
    // Bytes after the last check, which are not played: what a crash left
    // of a flush it was in the middle of.
    size_t uncheckedBytes() const { return unchecked_; }

private:
    void readHeader();
    void checkWhole();
    RecordedCall readRecord(const std::vector<uint8_t>& bytes, size_t& pos);
    [[noreturn]] void fail(const std::string& what) const { failAt(what, pos_); }
    [[noreturn]] void failAt(const std::string& what, size_t at) const;
    void remember(std::vector<uint8_t> record);

    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    size_t unchecked_ = 0;
    int version_ = 0;
    RecordingHeader header_;
    int64_t maxCalls_;
    int64_t calls_ = 0;
    int32_t lastHundredths_ = 0;
    bool ended_ = false;

    std::vector<std::vector<uint8_t>> history_;  // the last records, as bytes
    int distance_ = 0;                           // of the copy going on
    uint64_t copiesLeft_ = 0;
};
