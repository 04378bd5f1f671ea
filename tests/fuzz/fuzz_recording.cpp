// The recording reader and playback on any content. Most inputs are the
// records after a header that this build accepts (its version and the
// checksum of the shipped data), with the check that makes them a whole
// flush, so that the fuzzer spends its time on the records and on the game
// they drive; an input that starts with "V" is a whole file, header and
// checks included (or none, in format 1). Whatever the bytes, playback
// ends: with the game's exit code, at the recorded stop, or with a one-line
// error (3) -- never a crash, a hang or a run past its bound of answers --
// and within its bounds: no more keys wait than maxKeysWaiting, and the
// heap grows by no more than a small multiple of the input.
#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>

#include "hosts/middle/crc32.h"
#include "hosts/middle/recording.h"
#include "hosts/headless/run_script.h"
#include "machine/keyboard.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Enough answers for a few minutes of play; a recording of more is cut
// there, as a file cut short.
constexpr int64_t maxAnswers = 30000;

// The most a replay may take above what the game holds anyway: the reader
// keeps the file and the last 64 records, the keyboard at most
// maxKeysWaiting keys.
constexpr int64_t heapBound = 16 << 20;

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

const std::string& acceptedHeader() {
    static const std::string header = [] {
        char checksum[16];
        std::snprintf(checksum, sizeof checksum, "%08x",
                      static_cast<unsigned>(shippedDataChecksum(VARNA_FUZZ_DRIVE_C)));
        return std::string(recordingMagic) + " " + std::to_string(recordingFormatVersion) + "\nversion " +
               VARNA_VERSION + "\ndata-path c:\\varna\\\ndata-checksum " + checksum + "\n\n";
    }();
    return header;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes;
    const bool whole_file = size > 0 && data[0] == 'V';
    if (!whole_file) bytes.assign(acceptedHeader().begin(), acceptedHeader().end());
    bytes.insert(bytes.end(), data, data + size);
    if (!whole_file) {
        // One flush: the check of everything before it.
        const uint32_t crc = crc32(0, bytes.data(), bytes.size());
        bytes.push_back(0x09);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(crc >> shift));
    }

    NullBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    int code = 0;
    bool refused_at_once = false;
    HeapPeak::start();
    try {
        RecordingReader reader(std::move(bytes), maxAnswers);
        code = runHeadlessReplay(reader, {}, VARNA_FUZZ_DRIVE_C, out, err);
    } catch (const RecordingError& error) {
        if (error.message.empty() || error.message.find('\n') != std::string::npos) {
            fuzzFailure("a recording error that is not one line: " + error.message);
        }
        refused_at_once = true;
    }
    if (static_cast<size_t>(keysWaiting()) > maxKeysWaiting) {
        fuzzFailure(std::to_string(keysWaiting()) + " keys wait at the end of a replay");
    }
    if (HeapPeak::sinceStart() > heapBound + 64 * static_cast<int64_t>(size)) {
        fuzzFailure("a replay of " + std::to_string(size) + " bytes took " + std::to_string(HeapPeak::sinceStart()) +
                    " bytes of heap");
    }
    if (!refused_at_once && code == 3 && (err.str().empty() || err.str().find('\n') != err.str().size() - 1)) {
        fuzzFailure("a refused recording without its one line: " + err.str());
    }
    return 0;
}
