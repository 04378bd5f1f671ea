// The recording writer and reader in a round trip. The input is a small
// program: the answers to record (clock readings, key tests with and
// without keys, key waits, delays, pace marks, stretches that come again,
// records of as many keys as a record holds and one more), the flushes,
// the writer's size limit, and what happens to the file then: nothing, a
// cut (a crash) or a flipped bit. The reader must then give exactly what
// the writer took, or, from a cut file, exactly what the flushes before
// the cut held; a flipped file is refused or plays as cut short, never to
// its end. Reading stays within a small multiple of the file's size, and
// no record it gives brings more keys than maxKeysPerRecord.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/middle/recording.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int word() { return byte() | byte() << 8; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

constexpr int hundredthsPerDay = 24 * 60 * 60 * 100;

TimeOfDay timeOf(int hundredths) {
    TimeOfDay t;
    t.hundredths = hundredths % 100;
    t.seconds = hundredths / 100 % 60;
    t.minutes = hundredths / 6000 % 60;
    t.hours = hundredths / 360000;
    return t;
}

std::vector<uint8_t> keysFrom(Input& in, size_t count) {
    std::vector<uint8_t> keys(count);
    const uint8_t first = in.byte(), step = in.byte();
    for (size_t i = 0; i < count; ++i) keys[i] = static_cast<uint8_t>(first + step * i);
    return keys;
}

// Where the recording stood after each flush: its size, and how many calls
// those bytes hold.
struct Flushed {
    size_t bytes;
    int64_t calls;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    const uint8_t options = in.byte();
    const int damage = options & 3;  // 0 none, 1 a cut, 2 and 3 a flipped bit
    const size_t damage_at = static_cast<size_t>(in.word()) | static_cast<size_t>(in.byte()) << 16;
    const uint8_t damage_bit = static_cast<uint8_t>(1 << (in.byte() & 7));
    const size_t limit = (options & 4) != 0 ? 100 + static_cast<size_t>(in.word()) * 4 : SIZE_MAX;

    RecordingWriter writer;
    writer.openInMemory({"1.4.0", "c:\\varna\\", 0x12345678}, limit);
    std::vector<Flushed> flushed = {{writer.bytes().size(), 0}};
    std::vector<RecordedCall> written;
    size_t keys_written = 0;
    auto add = [&](const RecordedCall& call) {
        // A few records of the most keys, not thousands: the fuzzer's own
        // copy of what it wrote stays small.
        if (keys_written + call.keys.size() > 4 * maxKeysPerRecord) return;
        keys_written += call.keys.size();
        written.push_back(call);
        writer.add(call);
        if (writer.bytes().size() != flushed.back().bytes)
            flushed.push_back({writer.bytes().size(), writer.callsRecorded()});
    };
    int now = 0;
    int64_t now_ms = 0;
    int big_records = 0;
    while (!in.done() && written.size() < 20000) {
        RecordedCall call;
        switch (in.byte() % 10) {
            case 0:
                call.kind = RecordedCall::clockRead;
                now = (now + in.byte() * (in.byte() % 4 == 0 ? 1000 : 1)) % hundredthsPerDay;
                call.time = timeOf(now);
                add(call);
                break;
            case 1:
                call.kind = RecordedCall::keyTest;
                add(call);
                break;
            case 2:
                call.kind = RecordedCall::keyTest;
                call.keys = keysFrom(in, 1 + in.byte());
                add(call);
                break;
            case 3:
                call.kind = RecordedCall::keyWait;
                call.keys = keysFrom(in, in.byte());
                add(call);
                break;
            case 4:
                call.kind = RecordedCall::delay;
                call.delay_ms = in.word();
                call.keys = keysFrom(in, in.byte() % 4 == 0 ? in.byte() : 0);
                add(call);
                break;
            case 5:
                call.kind = RecordedCall::pace;
                call.delay_ms = in.word() * (in.byte() + 1);
                add(call);
                break;
            case 6: {
                // A stretch that comes again: the writer's copies.
                const size_t length = std::min<size_t>(written.size(), 1 + in.byte() % 8);
                const int times = in.byte();
                const std::vector<RecordedCall> stretch(written.end() - static_cast<ptrdiff_t>(length), written.end());
                for (int t = 0; t < times; ++t) {
                    for (const RecordedCall& again : stretch) add(again);
                }
                break;
            }
            case 7:
                now_ms += in.word();
                writer.flushIfDue(now_ms, in.byte() % 2 == 0);
                if (writer.bytes().size() != flushed.back().bytes) {
                    flushed.push_back({writer.bytes().size(), writer.callsRecorded()});
                }
                break;
            case 8:
                // As many keys as a record holds, give or take a few.
                if (++big_records > 3) break;
                call.kind = in.byte() % 2 == 0 ? RecordedCall::keyTest : RecordedCall::keyWait;
                call.keys = keysFrom(in, maxKeysPerRecord - 2 + in.byte() % 4);
                add(call);
                break;
            case 9:
                call.kind = RecordedCall::end;
                call.exitCode = in.byte();
                call.stoppedByPlayer = in.byte() % 2 == 0;
                add(call);
                break;
        }
    }
    writer.close();
    if (writer.bytes().size() != flushed.back().bytes)
        flushed.push_back({writer.bytes().size(), writer.callsRecorded()});
    // The writer takes every call up to the end of the game, unless it has
    // stopped (full, or on a record of too many keys) before.
    const auto end = std::find_if(written.begin(), written.end(),
                                  [](const RecordedCall& call) { return call.kind == RecordedCall::end; });
    const int64_t to_take = end == written.end() ? static_cast<int64_t>(written.size()) : end - written.begin() + 1;
    if (writer.callsRecorded() > to_take) fuzzFailure("the writer took more calls than it was given");
    if (!writer.failed() && !writer.full() && writer.callsRecorded() != to_take) {
        fuzzFailure("the writer lost calls without an error");
    }
    if (writer.bytes().size() > limit) fuzzFailure("the recording is larger than its limit");

    std::vector<uint8_t> bytes = writer.bytes();
    int64_t expected = writer.callsRecorded();  // the calls the reader must give, at the most
    bool must_be_whole = true;                  // and exactly those
    if (damage == 1) {
        const size_t cut = damage_at % (bytes.size() + 1);
        bytes.resize(cut);
        expected = 0;
        for (const Flushed& f : flushed) {
            if (f.bytes <= cut) expected = f.calls;
        }
    } else if (damage >= 2) {
        bytes[damage_at % bytes.size()] ^= damage_bit;
        must_be_whole = false;
    }
    const size_t file_size = bytes.size();

    HeapPeak::start();
    int64_t read = 0;
    bool refused = false;
    try {
        RecordingReader reader(std::move(bytes));
        while (std::optional<RecordedCall> call = reader.next()) {
            if (call->keys.size() > maxKeysPerRecord) fuzzFailure("a record of more keys than a record holds");
            if (read >= expected) fuzzFailure("the reader gives more than the writer wrote");
            if (!(*call == written[static_cast<size_t>(read)])) {
                fuzzFailure("answer " + std::to_string(read) + " reads back as another");
            }
            ++read;
        }
    } catch (const RecordingError& error) {
        if (error.message.empty() || error.message.find('\n') != std::string::npos) {
            fuzzFailure("a recording error that is not one line: " + error.message);
        }
        refused = true;
    }
    if (HeapPeak::sinceStart() > 2 * static_cast<int64_t>(file_size) + (8 << 20)) {
        fuzzFailure("reading " + std::to_string(file_size) + " bytes took " + std::to_string(HeapPeak::sinceStart()) +
                    " bytes of heap");
    }
    const bool in_header = damage == 1 && file_size < flushed.front().bytes;
    if (must_be_whole && refused && !in_header) fuzzFailure("a recording the writer made, or a cut one, is refused");
    if (must_be_whole && !refused && read != expected) {
        fuzzFailure(std::to_string(read) + " answers read of " + std::to_string(expected) + " written");
    }
    if (!must_be_whole && !refused && read == expected && expected > 0) {
        fuzzFailure("a flipped bit reads back as the whole recording");
    }
    return 0;
}
