// Recordings of a game: every answer the host gave to the machine's calls
// (each clock reading, each keyboard test and the keys that came with it,
// each key wait, each delay), so that the same game plays again exactly.
// The game is deterministic: given these answers it always does the same.
//
// The file format is described in HACKING.md ("Recordings"). In short: a
// header line, then a stream of one-byte records with variable-length
// numbers, where a stretch of records that came before (up to 64 records
// back) is written as a copy of it. A ten-minute game takes a few kilobytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/host.h"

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
// to LEV15.dat and varna\tarn.gfx, each by name and content; a missing file
// counts as such.
uint32_t shippedDataChecksum(const std::string& drive_c);

// A bad recording: its one-line message says what is wrong.
struct RecordingError {
    std::string message;
};

// Writes a recording as the game plays. It never blocks the game for long:
// the records go into a buffer that is written out and flushed at least
// once a second, so that a crash or a closed window keeps everything up to
// that moment, and at the end.
class RecordingWriter {
public:
    RecordingWriter() = default;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;
    ~RecordingWriter();

    // Opens FILE for writing and writes the header; false with a message
    // when it cannot.
    bool open(const std::string& file_name, const RecordingHeader& header, std::string& error);
    // The same into memory (for the page, which offers it as a download,
    // and for tests): bytes() holds the recording so far. It stops at
    // max_bytes, at a record's edge: what it holds then plays as a game
    // cut short.
    void openInMemory(const RecordingHeader& header, size_t max_bytes = SIZE_MAX);

    void add(const RecordedCall& call);
    // Writes out what is buffered when a second has passed since the last
    // time (now_ms on any steady clock), or at once when `force`.
    void flushIfDue(int64_t now_ms, bool force = false);
    // Writes out the run being counted and what is buffered; the file is
    // closed (the bytes of an in-memory recording stay).
    void close();

    const std::vector<uint8_t>& bytes() const { return memory_; }
    // An in-memory recording has come to its max_bytes and takes no more.
    bool full() const { return full_; }
    int64_t callsRecorded() const { return calls_; }

private:
    std::vector<uint8_t> encode(const RecordedCall& call);
    void remember(const std::vector<uint8_t>& record);
    void emitCopy();
    void write(const uint8_t* data, size_t size);

    std::FILE* file_ = nullptr;
    bool inMemory_ = false;
    std::vector<uint8_t> memory_;
    size_t maxBytes_ = SIZE_MAX;
    bool full_ = false;
    std::vector<uint8_t> buffer_;  // not yet written to the file
    int64_t lastFlush_ms_ = 0;
    int64_t calls_ = 0;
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
// the file (truncated, corrupted, foreign, another version) is a
// RecordingError; no content makes it crash, and the number of answers is
// bounded, so that no file makes playback run for ever.
class RecordingReader {
public:
    static constexpr int64_t defaultMaxCalls = 200'000'000;

    explicit RecordingReader(std::vector<uint8_t> bytes, int64_t max_calls = defaultMaxCalls);
    // Reads a file; RecordingError when it cannot be read.
    static RecordingReader fromFile(const std::string& file_name);

    const RecordingHeader& header() const { return header_; }

    // The next answer; nullopt when the recording stops without an end
    // record (the game crashed or the file was cut short).
    std::optional<RecordedCall> next();
    int64_t callsRead() const { return calls_; }

private:
    // From bytes at pos, which moves past what was read.
    uint64_t readNumber(const std::vector<uint8_t>& bytes, size_t& pos);
    RecordedCall readRecord(const std::vector<uint8_t>& bytes, size_t& pos);
    [[noreturn]] void fail(const std::string& what) const;

    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    RecordingHeader header_;
    int64_t maxCalls_;
    int64_t calls_ = 0;
    int32_t lastHundredths_ = 0;
    bool ended_ = false;

    void remember(std::vector<uint8_t> record);

    std::vector<std::vector<uint8_t>> history_;  // the last records, as bytes
    int distance_ = 0;                           // of the copy going on
    uint64_t copiesLeft_ = 0;
};

// The format's version and its first line.
constexpr const char* recordingMagic = "VARNASTELLE RECORDING";
constexpr int recordingFormatVersion = 1;
