// The reader of recordings (RecordingReader in recording.h), of both
// formats: 1 (no checks) and 2 (a check at every flush).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/middle/crc32.h"
#include "hosts/middle/recording.h"
#include "hosts/middle/recording_format.h"
#include "machine/regular_file.h"

using namespace recording_format;

namespace {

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

std::string unknownRecord(uint8_t op) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", op);
    return std::string("an unknown record ") + text;
}

std::string magicLine() { return std::string(recordingMagic) + " "; }

// A file's bytes with stdio, not iostreams (the page's build carries what
// it links, and iostreams would more than double it): a regular file no
// larger than a recording may be, whose first bytes are a recording's
// before the rest is read. The first line is left for the reader to judge.
std::vector<uint8_t> readRecordingFile(const std::string& file_name) {
    const RegularFile opened = openRegularFile(file_name, maxRecordingBytes);
    if (opened.handle == nullptr) throw RecordingError{"cannot read it: " + opened.reason};
    std::FILE* file = opened.handle;
    const uint64_t size = opened.size;
    const std::string magic = magicLine();
    std::vector<uint8_t> bytes(magic.size());
    const size_t head = std::fread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(head);
    if (head < magic.size() || std::memcmp(bytes.data(), magic.data(), magic.size()) != 0) {
        const bool failed = std::ferror(file) != 0;
        const int error = errno;
        std::fclose(file);
        if (failed) throw RecordingError{std::string("cannot read it: ") + std::strerror(error)};
        throw RecordingError{"not a Varnastelle recording"};
    }
    // The rest, as large as the file said it was; one that grows meanwhile
    // is read no further than a recording may be.
    bytes.reserve(static_cast<size_t>(size));
    uint8_t block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        if (bytes.size() + got > static_cast<size_t>(maxRecordingBytes)) {
            std::fclose(file);
            throw RecordingError{"cannot read it: it grows beyond the largest recording (" +
                                 std::to_string(maxRecordingBytes) + " bytes)"};
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw RecordingError{std::string("cannot read it: ") + std::strerror(error)};
    return bytes;
}

}  // namespace

RecordingReader::RecordingReader(std::vector<uint8_t> bytes, int64_t max_calls)
    : bytes_(std::move(bytes)), maxCalls_(max_calls) {
    readHeader();
    if (version_ >= 2) checkWhole();
}

RecordingReader RecordingReader::fromFile(const std::string& file_name) {
    return RecordingReader(readRecordingFile(file_name));
}

void RecordingReader::failAt(const std::string& what, size_t at) const {
    throw RecordingError{"a damaged recording: " + what + " (at byte " + std::to_string(at) + ")"};
}

// The header: text lines up to a blank line.
void RecordingReader::readHeader() {
    auto line = [&]() {
        std::string text;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') {
            if (text.size() >= maxHeaderLine) fail("its header line is too long");
            text += static_cast<char>(bytes_[pos_++]);
        }
        if (pos_ >= bytes_.size()) fail("it is cut off in its header");
        ++pos_;
        return text;
    };
    const std::string magic = magicLine();
    if (bytes_.size() < magic.size() || std::memcmp(bytes_.data(), magic.data(), magic.size()) != 0) {
        throw RecordingError{"not a Varnastelle recording"};
    }
    const std::string first = line();
    const std::string number = first.substr(magic.size());
    for (int version = oldestRecordingFormat; version <= recordingFormatVersion; ++version) {
        if (number == std::to_string(version)) version_ = version;
    }
    if (version_ == 0) {
        throw RecordingError{"a recording in another format (" + number + "); this game reads formats " +
                             std::to_string(oldestRecordingFormat) + " to " + std::to_string(recordingFormatVersion)};
    }
    bool have_version = false, have_checksum = false;
    for (;;) {
        const std::string text = line();
        if (text.empty()) break;
        const size_t blank = text.find(' ');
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
    if (!have_version || !have_checksum) fail("its header lacks the game's version or the data checksum");
}

// Format 2: every check is found and compared before the first answer, so
// that no damaged record is ever played. The records are walked by their
// shapes alone. What follows the last check is what a crash left of the
// flush it was in; it is not played, but a record there that no writer
// makes is damage all the same.
void RecordingReader::checkWhole() {
    const uint8_t* bytes = bytes_.data();
    const size_t size = bytes_.size();
    size_t at = pos_;
    size_t checked = 0;  // the bytes before this are covered by a check that matched
    while (at < size) {
        const size_t start = at;
        const uint8_t op = bytes[at++];
        const RecordShape* shape = shapeOf(op, version_);
        if (shape == nullptr) failAt(unknownRecord(op), start);
        RecordFields fields;
        std::string fault;
        const FieldsRead read = readFields(bytes, size, at, *shape, maxKeysPerRecord, fields, fault);
        if (read == FieldsRead::faulty) failAt(fault, start);
        if (read == FieldsRead::cut) break;
        if (op == opCheck) {
            const uint32_t crc = crc32(0, bytes + checked, start - checked);
            if (crc != fields.check) {
                failAt("bytes " + std::to_string(checked) + " to " + std::to_string(start - 1) +
                           " do not match their check",
                       start);
            }
            checked = at;
        }
    }
    // A header with no check after it holds nothing that may be played.
    const size_t playable = checked < pos_ ? pos_ : checked;
    unchecked_ = size - playable;
    bytes_.resize(playable);
}

RecordedCall RecordingReader::readRecord(const std::vector<uint8_t>& bytes, size_t& pos) {
    const uint8_t op = bytes[pos++];
    const RecordShape* shape = shapeOf(op, version_);
    if (shape == nullptr || op == opCheck || op == opCopy) fail(unknownRecord(op));
    RecordFields fields;
    std::string fault;
    const FieldsRead read = readFields(bytes.data(), bytes.size(), pos, *shape, maxKeysPerRecord, fields, fault);
    if (read == FieldsRead::cut) fail("it is cut off in the middle of a record");
    if (read == FieldsRead::faulty) fail(fault);
    RecordedCall call;
    const uint64_t number = fields.numbers[0];
    auto take_keys = [&](bool at_least_one) {
        if (at_least_one && fields.keyCount == 0) fail("a record of keys with none");
        const auto from = bytes.begin() + static_cast<ptrdiff_t>(fields.keysAt);
        call.keys.assign(from, from + static_cast<ptrdiff_t>(fields.keyCount));
    };
    switch (op) {
        case opClock: {
            call.kind = RecordedCall::clockRead;
            // The step is any 64-bit number in a damaged file: bounded
            // first, so that adding it cannot overflow.
            const int64_t step = unzigzag(number);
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
            take_keys(true);
            break;
        case opKeyWait:
            call.kind = RecordedCall::keyWait;
            take_keys(false);
            break;
        case opDelay:
        case opDelayKeys:
            call.kind = RecordedCall::delay;
            if (number > 0x7FFFFFFF) fail("a delay too long");
            call.delay_ms = static_cast<int>(number);
            if (op == opDelayKeys) take_keys(true);
            break;
        case opPace:
            call.kind = RecordedCall::pace;
            if (number > 0x7FFFFFFF) fail("a pace mark too long");
            call.delay_ms = static_cast<int>(number);
            break;
        case opEnd:
            call.kind = RecordedCall::end;
            if (number > 255) fail("an exit code beyond 255");
            call.exitCode = static_cast<int>(number);
            if (fields.byte > 1) fail("a bad end record");
            call.stoppedByPlayer = fields.byte == 1;
            break;
    }
    return call;
}

void RecordingReader::remember(std::vector<uint8_t> record) {
    history_.push_back(std::move(record));
    if (history_.size() > maxDistance) history_.erase(history_.begin());
}

std::optional<RecordedCall> RecordingReader::next() {
    for (;;) {
        if (copiesLeft_ > 0) {
            if (++calls_ > maxCalls_) fail("longer than any game");
            std::vector<uint8_t> record = history_[history_.size() - static_cast<size_t>(distance_)];
            size_t at = 0;
            const RecordedCall call = readRecord(record, at);
            remember(std::move(record));
            --copiesLeft_;
            return call;
        }
        if (pos_ >= bytes_.size()) return std::nullopt;
        const uint8_t op = bytes_[pos_];
        if (op == opCheck && version_ >= 2) {
            pos_ += checkRecordBytes;  // found to match when the file was read
            continue;
        }
        if (ended_) fail("it goes on after the end of the game");
        if (op == opCopy) {
            const size_t start = pos_++;
            RecordFields fields;
            std::string fault;
            const FieldsRead read =
                readFields(bytes_.data(), bytes_.size(), pos_, *shapeOf(opCopy, version_), 0, fields, fault);
            if (read == FieldsRead::cut) fail("it is cut off in the middle of a record");
            if (read == FieldsRead::faulty) fail(fault);
            const uint64_t distance = fields.numbers[0], count = fields.numbers[1];
            if (distance == 0 || distance > maxDistance) {
                failAt("a copy from " + std::to_string(distance) + " records back", start);
            }
            if (history_.size() < distance) failAt("a copy from before the start", start);
            if (count == 0) failAt("a copy of nothing", start);
            distance_ = static_cast<int>(distance);
            copiesLeft_ = count;
            continue;
        }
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
