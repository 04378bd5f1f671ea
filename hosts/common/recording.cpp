/*
 * Turns the host's answers into a compact byte stream and back. RecordingWriter encodes each
 * answer as a record; while new records equal the ones a fixed distance back it only counts them,
 * and writes the count as one copy record. RecordingReader expands such copies from its own
 * history. Both sides must remember the same last records and carry the same last clock reading,
 * since copies count back through the first and clock records hold only the step from the second.
 * The reader checks sizes and ranges before it relies on a number.
 */
#include "hosts/common/recording.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// The record kinds as bytes in the file.
enum Op : uint8_t {
    opClock = 0x01,        // zigzag difference in hundredths from the last reading
    opKeyTest = 0x02,      // nothing arrived
    opKeyTestKeys = 0x03,  // count, keys
    opKeyWait = 0x04,      // count (at least 1), keys
    opDelay = 0x05,        // milliseconds
    opDelayKeys = 0x06,    // milliseconds, count, keys
    opEnd = 0x07,          // exit code, then 1 when the player stopped the game
    opPace = 0x08,         // milliseconds of the player's time since the last pace mark
    // The count may be larger than the distance, as copied records become part of what is copied:
    // after A B, distance 2 and count 6 give A B A B A B.
    opCopy = 0x10,         // distance, count: `count` records, each the one `distance` records before
};

// How far back a copy may reach: past the passes of the play loop from one
// half-second tick to the next (25 passes of a key test and a clock
// reading in the window, and the tick's own reading).
constexpr size_t maxDistance = 64;

// 8,640,000, so a valid reading lies between 0 and 8,639,999.
constexpr int32_t hundredthsPerDay = 24 * 60 * 60 * 100;
constexpr size_t maxKeysPerRecord = 4096;
constexpr size_t maxHeaderLine = 300;

int32_t hundredthsOf(const TimeOfDay& t) { return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths; }

// Undoes hundredthsOf for a value within the day: 8,639,999 becomes 23:59:59.99. The hours are
// what is left and are not wrapped, so the caller keeps the range.
TimeOfDay timeOfHundredths(int32_t value) {
    TimeOfDay t;
    t.hundredths = value % 100;
    value /= 100;
    t.seconds = value % 60;
    value /= 60;
    t.minutes = value % 60;
    t.hours = value / 60;
    return t;
}

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 becomes AC
// 02, and anything below 128 takes one byte.
void putNumber(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

// Folds the sign into the lowest bit, so that small steps either way stay short numbers: 0, -1, 1,
// -2 become 0, 1, 2, 3.
uint64_t zigzag(int64_t value) { return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63); }
int64_t unzigzag(uint64_t value) { return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1); }

// Inverting on the way in and out lets calls be chained: passing the last result as crc gives the
// same sum as one call over the joined bytes. The first call starts from 0.
uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A file's bytes with stdio, not iostreams: the page's build carries what
// it links, and iostreams would more than double it.
bool readWholeFile(const std::string& file_name, std::vector<uint8_t>& bytes) {
    // An empty file is read successfully, as no bytes. After a read error, bytes may hold the part
    // that was read, so callers go by the result.
    std::FILE* file = std::fopen(file_name.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    uint8_t block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

const char* kindName(RecordedCall::Kind kind) {
    switch (kind) {
        case RecordedCall::clockRead: return "a clock reading";
        case RecordedCall::keyTest: return "a keyboard test";
        case RecordedCall::keyWait: return "a key wait";
        case RecordedCall::delay: return "a delay";
        case RecordedCall::end: return "the end of the game";
        case RecordedCall::pace: return "a pace mark";
    }
    return "?";
}

}  // namespace

// Only the fields that the kind uses are compared; the others may differ without making two calls
// unequal.
bool RecordedCall::operator==(const RecordedCall& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case clockRead: return hundredthsOf(time) == hundredthsOf(other.time);
        case keyTest:
        case keyWait: return keys == other.keys;
        case delay: return delay_ms == other.delay_ms && keys == other.keys;
        case pace: return delay_ms == other.delay_ms;
        case end: return exitCode == other.exitCode && stoppedByPlayer == other.stoppedByPlayer;
    }
    return false;
}

std::string recordedCallKindName(RecordedCall::Kind kind) { return kindName(kind); }

// The order of the names is part of the sum: another order, or another spelling of a name, would
// give a different checksum for the same data, and recordings made before would no longer match.
uint32_t shippedDataChecksum(const std::string& drive_c) {
    uint32_t crc = 0;
    std::vector<std::string> names;
    for (int level = 0; level < 16; ++level) names.push_back("LEV" + std::to_string(level) + ".dat");
    names.push_back("tarn.gfx");
    for (const std::string& name : names) {
        crc = crc32(crc, reinterpret_cast<const uint8_t*>(name.data()), name.size());
        std::vector<uint8_t> content;
        if (!readWholeFile(drive_c + "/varna/" + name, content)) {
            // The marker byte keeps a missing file apart from an empty one, which adds 0x00 and no
            // content. A file that fails to read counts as missing too.
            const uint8_t missing = 0xFF;
            crc = crc32(crc, &missing, 1);
            continue;
        }
        const uint8_t present = 0x00;
        crc = crc32(crc, &present, 1);
        crc = crc32(crc, content.data(), content.size());
    }
    return crc;
}

// ---- writing ----

RecordingWriter::~RecordingWriter() { close(); }

namespace {
std::string headerText(const RecordingHeader& header) {
    char checksum[16];
    // Padded to eight digits, because the reader refuses a checksum of any other length.
    std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(header.dataChecksum));
    return std::string(recordingMagic) + " " + std::to_string(recordingFormatVersion) + "\n" + "version " +
           header.gameVersion + "\n" + "data-path " + header.dataPath + "\n" + "data-checksum " + checksum + "\n\n";
}
}  // namespace

bool RecordingWriter::open(const std::string& file_name, const RecordingHeader& header, std::string& error) {
    // Ends a recording still going on first, so that its pending copy and buffer go to the old
    // file and not in front of the new header.
    close();
    file_ = std::fopen(file_name.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot write the recording " + file_name + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = headerText(header);
    buffer_.assign(text.begin(), text.end());
    // The header goes out at once, so that even a game that crashes before the first timed flush
    // leaves a file that can be opened.
    flushIfDue(0, true);
    return true;
}

void RecordingWriter::openInMemory(const RecordingHeader& header, size_t max_bytes) {
    close();
    inMemory_ = true;
    maxBytes_ = max_bytes;
    full_ = false;
    const std::string text = headerText(header);
    memory_.assign(text.begin(), text.end());
}

void RecordingWriter::write(const uint8_t* data, size_t size) {
    // The header goes in without this check and may alone be longer than maxBytes_; the min then
    // leaves no room instead of letting the unsigned difference wrap round to a huge one.
    if (inMemory_) {
        // Whole records only: once one does not fit, nothing more goes in.
        if (full_ || size > maxBytes_ - std::min(maxBytes_, memory_.size())) {
            full_ = true;
            return;
        }
        memory_.insert(memory_.end(), data, data + size);
    } else {
        buffer_.insert(buffer_.end(), data, data + size);
    }
}

// Moves lastHundredths_ on, so it must run exactly once for each answer, in order, whether the
// record is then written out or only counted in a copy.
std::vector<uint8_t> RecordingWriter::encode(const RecordedCall& call) {
    std::vector<uint8_t> out;
    switch (call.kind) {
        case RecordedCall::clockRead: {
            const int32_t now = hundredthsOf(call.time);
            out.push_back(opClock);
            // A reading of 1005 after 1000 is a step of 5, written as 01 0A; the next one at 1010
            // gives the same two bytes, which is what lets it be copied.
            putNumber(out, zigzag(static_cast<int64_t>(now) - lastHundredths_));
            lastHundredths_ = now;
            break;
        }
        case RecordedCall::keyTest:
        case RecordedCall::keyWait:
        case RecordedCall::delay:
            if (call.kind == RecordedCall::keyTest) out.push_back(call.keys.empty() ? opKeyTest : opKeyTestKeys);
            if (call.kind == RecordedCall::keyWait) out.push_back(opKeyWait);
            if (call.kind == RecordedCall::delay) {
                out.push_back(call.keys.empty() ? opDelay : opDelayKeys);
                // A negative delay is written as 0: cast to unsigned it would become a huge
                // number, which the reader refuses.
                putNumber(out, static_cast<uint64_t>(std::max(call.delay_ms, 0)));
            }
            // A key wait has no second kind for arriving empty, so it writes its count even when
            // that is 0. The other kinds show it by their first byte.
            if (!call.keys.empty() || call.kind == RecordedCall::keyWait) {
                putNumber(out, call.keys.size());
                out.insert(out.end(), call.keys.begin(), call.keys.end());
            }
            break;
        case RecordedCall::pace:
            out.push_back(opPace);
            putNumber(out, static_cast<uint64_t>(std::max(call.delay_ms, 0)));
            break;
        case RecordedCall::end:
            out.push_back(opEnd);
            // Kept to one byte's range, as the reader demands: -1 is written as 255, and 256 as 0.
            putNumber(out, static_cast<uint64_t>(call.exitCode & 255));
            out.push_back(call.stoppedByPlayer ? 1 : 0);
            break;
    }
    return out;
}

// Copied records are remembered as well as written ones. The reader does the same with the same
// limit; if the two differed, a distance would point at another record when read.
void RecordingWriter::remember(const std::vector<uint8_t>& record) {
    history_.push_back(record);
    if (history_.size() > maxDistance) history_.erase(history_.begin());
}

// Leaves distance_ set, so that matching can go on after a flush. With nothing counted it writes
// nothing, since the reader takes a copy of 0 records for damage.
void RecordingWriter::emitCopy() {
    if (copied_ <= 0) return;
    std::vector<uint8_t> out;
    out.push_back(opCopy);
    putNumber(out, static_cast<uint64_t>(distance_));
    putNumber(out, static_cast<uint64_t>(copied_));
    write(out.data(), out.size());
    copied_ = 0;
}

// Records are matched as written, so that clock readings the same time
// apart match as one record does, against the whole sequence so far (the
// copied records included): a stretch that comes again, however many
// shorter ones it holds, is written as one copy of what came `distance`
// records before.
void RecordingWriter::add(const RecordedCall& call) {
    if ((file_ == nullptr && !inMemory_) || full_) return;
    ++calls_;
    const std::vector<uint8_t> record = encode(call);
    if (distance_ > 0) {
        // The index stays within the history: the distance was chosen while it held more records
        // than that, and it does not shrink below that size afterwards.
        if (record == history_[history_.size() - static_cast<size_t>(distance_)]) {
            remember(record);
            ++copied_;
            return;
        }
        // The counted copy has to go out before the record that broke it, or the two would be read
        // in the wrong order. That record is then written in full and starts the search for a new
        // distance.
        emitCopy();
        distance_ = 0;
    }
    write(record.data(), record.size());
    remember(record);
    if (call.kind == RecordedCall::end) return;
    // How many records in a row have matched the ones each distance back;
    // two in a row start a copy at the shortest such distance.
    const size_t n = history_.size();
    for (size_t d = 1; d <= maxDistance; ++d) {
        uint32_t& run = matched_[d - 1];
        // For A B A B, the third record matches the one 2 back and the run is 1; the fourth makes
        // it 2. All four have been written in full by then, and the copy counts from the fifth on.
        // One mismatch sets a distance back to 0.
        run = (d < n && history_[n - 1] == history_[n - 1 - d]) ? run + 1 : 0;
    }
    for (size_t d = 1; d <= maxDistance; ++d) {
        if (matched_[d - 1] >= 2) {
            distance_ = static_cast<int>(d);
            // The runs are not kept up while a copy is going on, so old counts would be stale when
            // it ends; each distance has to earn its two matches again.
            matched_.fill(0);
            return;
        }
    }
}

void RecordingWriter::flushIfDue(int64_t now_ms, bool force) {
    if (file_ == nullptr) return;
    if (!force && now_ms - lastFlush_ms_ < 1000) return;
    lastFlush_ms_ = now_ms;
    // A copy still going on goes out with its records so far; the reader
    // carries on from the same distance when the next copy comes.
    emitCopy();
    if (!buffer_.empty()) {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
    std::fflush(file_);
}

// Can be called again, or with nothing open, to no effect. The pending copy is emitted here as
// well as in flushIfDue because an in-memory recording has no file and flushIfDue returns early
// for it.
void RecordingWriter::close() {
    emitCopy();
    // Cleared while the stream is still open, so that a later recording does not begin in the
    // middle of a copy.
    distance_ = 0;
    if (file_ != nullptr) {
        flushIfDue(0, true);
        std::fclose(file_);
        file_ = nullptr;
    }
    inMemory_ = false;
}

// ---- reading ----

RecordingReader::RecordingReader(std::vector<uint8_t> bytes, int64_t max_calls)
    : bytes_(std::move(bytes)), maxCalls_(max_calls) {
    // The header: text lines up to a blank line.
    auto line = [&]() {
        // Gives the line without its newline and leaves pos_ after it. The length limit stops a
        // file without newlines from being gathered whole as one line, and a last line without a
        // newline counts as cut off.
        std::string text;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') {
            if (text.size() >= maxHeaderLine) fail("its header line is too long");
            text += static_cast<char>(bytes_[pos_++]);
        }
        if (pos_ >= bytes_.size()) fail("it is cut off in its header");
        ++pos_;
        return text;
    };
    const std::string magic = recordingMagic;
    // Tested on the raw bytes before any line is read, so that a foreign file is called foreign
    // and not damaged. It also makes sure that the first line is long enough for the substr in the
    // message below.
    if (bytes_.size() < magic.size() + 1 || std::memcmp(bytes_.data(), (magic + " ").data(), magic.size() + 1) != 0) {
        throw RecordingError{"not a Varnastelle recording"};
    }
    const std::string first = line();
    if (first != magic + " " + std::to_string(recordingFormatVersion)) {
        throw RecordingError{"a recording in another format (" + first.substr(magic.size() + 1) +
                             "); this game reads format " + std::to_string(recordingFormatVersion)};
    }
    bool have_version = false, have_checksum = false;
    for (;;) {
        const std::string text = line();
        if (text.empty()) break;
        const size_t blank = text.find(' ');
        // Without a blank the whole line is the key and the value is empty.
        const std::string key = text.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : text.substr(blank + 1);
        if (key == "version") {
            header_.gameVersion = value;
            have_version = true;
        } else if (key == "data-path") {
            header_.dataPath = value;
        } else if (key == "data-checksum") {
            char* end = nullptr;
            const unsigned long checksum = std::strtoul(value.c_str(), &end, 16);
            if (value.size() != 8 || *end != '\0') fail("its data checksum is not 8 hex digits");
            header_.dataChecksum = static_cast<uint32_t>(checksum);
            have_checksum = true;
        }
        // Other lines are left for later versions of the format.
    }
    // The data path is not demanded here; without its line it stays empty.
    if (!have_version || !have_checksum) fail("its header lacks the game's version or the data checksum");
}

RecordingReader RecordingReader::fromFile(const std::string& file_name) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file_name, bytes)) throw RecordingError{"cannot read " + file_name};
    return RecordingReader(std::move(bytes));
}

void RecordingReader::fail(const std::string& what) const {
    throw RecordingError{"a damaged recording: " + what + " (at byte " + std::to_string(pos_) + ")"};
}

// Takes ten bytes at most, enough for 64 bits; a tenth byte that still asks for more is refused.
// The end is checked before each byte, so pos never goes past the bytes.
uint64_t RecordingReader::readNumber(const std::vector<uint8_t>& bytes, size_t& pos) {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= bytes.size()) fail("it is cut off in the middle of a record");
        const uint8_t byte = bytes[pos++];
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
    fail("a number is too long");
}

// The caller makes sure there is at least one byte at pos. The bytes are either the file or one
// remembered record, and in both cases a clock record moves lastHundredths_ on: a copied step of 5
// gives a reading 5 later each time, not the old time again.
RecordedCall RecordingReader::readRecord(const std::vector<uint8_t>& bytes, size_t& pos) {
    const uint8_t op = bytes[pos++];
    RecordedCall call;
    auto read_keys = [&](bool at_least_one) {
        const uint64_t count = readNumber(bytes, pos);
        // Both limits are tested before the keys are taken, so a false count neither allocates
        // much memory nor reads past the end.
        if (count > maxKeysPerRecord) fail("too many keys in one record");
        if (at_least_one && count == 0) fail("a record of keys with none");
        if (count > bytes.size() - pos) fail("it is cut off in the middle of a record");
        call.keys.assign(bytes.begin() + static_cast<ptrdiff_t>(pos),
                         bytes.begin() + static_cast<ptrdiff_t>(pos + count));
        pos += count;
    };
    switch (op) {
        case opClock: {
            call.kind = RecordedCall::clockRead;
            // The step is any 64-bit number in a damaged file: bounded
            // first, so that adding it cannot overflow.
            const int64_t step = unzigzag(readNumber(bytes, pos));
            // Midnight is a large step back and still passes: from 8,639,999 to 0 is -8,639,999,
            // just inside the bound.
            if (step <= -hundredthsPerDay || step >= hundredthsPerDay) fail("a clock reading outside the day");
            const int64_t now = lastHundredths_ + step;
            if (now < 0 || now >= hundredthsPerDay) fail("a clock reading outside the day");
            lastHundredths_ = static_cast<int32_t>(now);
            call.time = timeOfHundredths(lastHundredths_);
            break;
        }
        case opKeyTest: call.kind = RecordedCall::keyTest; break;
        case opKeyTestKeys:
            call.kind = RecordedCall::keyTest;
            read_keys(true);
            break;
        case opKeyWait:
            call.kind = RecordedCall::keyWait;
            read_keys(false);
            break;
        case opDelay:
        case opDelayKeys: {
            call.kind = RecordedCall::delay;
            const uint64_t ms = readNumber(bytes, pos);
            // The largest value an int holds, so the cast below keeps the number as it is.
            if (ms > 0x7FFFFFFF) fail("a delay too long");
            call.delay_ms = static_cast<int>(ms);
            if (op == opDelayKeys) read_keys(true);
            break;
        }
        case opPace: {
            call.kind = RecordedCall::pace;
            const uint64_t ms = readNumber(bytes, pos);
            if (ms > 0x7FFFFFFF) fail("a pace mark too long");
            call.delay_ms = static_cast<int>(ms);
            break;
        }
        case opEnd: {
            call.kind = RecordedCall::end;
            const uint64_t code = readNumber(bytes, pos);
            if (code > 255) fail("an exit code beyond 255");
            call.exitCode = static_cast<int>(code);
            if (pos >= bytes.size()) fail("it is cut off in the middle of a record");
            const uint8_t stopped = bytes[pos++];
            if (stopped > 1) fail("a bad end record");
            call.stoppedByPlayer = stopped == 1;
            break;
        }
        default: {
            char text[8];
            std::snprintf(text, sizeof text, "0x%02x", op);
            fail(std::string("an unknown record ") + text);
        }
    }
    return call;
}

// Keeps the same window as the writer, by which a copy's distance is measured.
void RecordingReader::remember(std::vector<uint8_t> record) {
    history_.push_back(std::move(record));
    if (history_.size() > maxDistance) history_.erase(history_.begin());
}

// Gives one answer a call. A copy record is no answer itself: it sets distance_ and copiesLeft_,
// and the loop goes round to give the first of its records; later calls give the rest before pos_
// moves again.
std::optional<RecordedCall> RecordingReader::next() {
    for (;;) {
        if (copiesLeft_ > 0) {
            // Copied answers count towards the limit one by one, since a few bytes can ask for an
            // enormous number of them.
            if (++calls_ > maxCalls_) fail("longer than any game");
            // Taken as a copy of its own, because remember changes the history and may drop its
            // oldest record, which can be this very one.
            std::vector<uint8_t> record = history_[history_.size() - static_cast<size_t>(distance_)];
            size_t at = 0;
            const RecordedCall call = readRecord(record, at);
            remember(std::move(record));
            --copiesLeft_;
            return call;
        }
        // Tested before ended_, so that calling again after a proper end gives nullopt, while
        // bytes behind the end record are an error.
        if (pos_ >= bytes_.size()) return std::nullopt;
        if (ended_) fail("it goes on after the end of the game");
        const uint8_t op = bytes_[pos_];
        if (op == opCopy) {
            ++pos_;
            const uint64_t distance = readNumber(bytes_, pos_);
            if (distance == 0 || distance > maxDistance) {
                fail("a copy from " + std::to_string(distance) + " records back");
            }
            // Near the start the history holds fewer records than a copy may reach back; without
            // this the index above would wrap round. Once it holds, it holds for the whole copy,
            // as the history does not shrink.
            if (history_.size() < distance) fail("a copy from before the start");
            const uint64_t count = readNumber(bytes_, pos_);
            if (count == 0) fail("a copy of nothing");
            distance_ = static_cast<int>(distance);
            copiesLeft_ = count;
            continue;
        }
        // The start is kept so that the record can be remembered as its exact bytes, to be decoded
        // again whenever a copy reaches it.
        const size_t start = pos_;
        RecordedCall call = readRecord(bytes_, pos_);
        if (++calls_ > maxCalls_) fail("longer than any game");
        if (call.kind == RecordedCall::end) {
            ended_ = true;
        } else {
            remember({bytes_.begin() + static_cast<ptrdiff_t>(start), bytes_.begin() + static_cast<ptrdiff_t>(pos_)});
        }
        return call;
    }
}
