// The recording reader and playback on any content. Most inputs are the
// records after a header that this build accepts (its version and the
// checksum of the shipped data), so that the fuzzer spends its time on the
// records and on the game they drive; an input that starts with "V" is a
// whole file, header included. Whatever the bytes, playback ends: with the
// game's exit code, at the recorded stop, or with a one-line error (3) --
// never a crash, a hang or a run past its bound of answers.
#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>

#include "hosts/common/recording.h"
#include "hosts/headless/run_script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Enough answers for a few minutes of play; a recording of more is cut
// there, as a file cut short.
constexpr int64_t maxAnswers = 30000;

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
    if (size == 0 || data[0] != 'V') bytes.assign(acceptedHeader().begin(), acceptedHeader().end());
    bytes.insert(bytes.end(), data, data + size);

    NullBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    int code = 0;
    try {
        RecordingReader reader(std::move(bytes), maxAnswers);
        code = runHeadlessReplay(reader, {}, VARNA_FUZZ_DRIVE_C, out, err);
    } catch (const RecordingError& error) {
        if (error.message.empty() || error.message.find('\n') != std::string::npos) {
            fuzzFailure("a recording error that is not one line: " + error.message);
        }
        return 0;
    }
    if (code == 3 && (err.str().empty() || err.str().find('\n') != err.str().size() - 1)) {
        fuzzFailure("a refused recording without its one line: " + err.str());
    }
    return 0;
}
