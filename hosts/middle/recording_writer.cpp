// The writer of recordings (RecordingWriter in recording.h).
#include <algorithm>
#include <cstdio>

#include "hosts/middle/crc32.h"
#include "hosts/middle/recording.h"
#include "hosts/middle/recording_format.h"

using namespace recording_format;

namespace {

std::string headerText(const RecordingHeader& header) {
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(header.dataChecksum));
    return std::string(recordingMagic) + " " + std::to_string(recordingFormatVersion) + "\n" + "version " +
           header.gameVersion + "\n" + "data-path " + header.dataPath + "\n" + "data-checksum " + checksum + "\n\n";
}

size_t numberBytes(uint64_t value) {
    size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

}  // namespace

RecordingWriter::~RecordingWriter() { close(); }

void RecordingWriter::reset() {
    file_.abandon();
    fileName_.clear();
    recording_ = false;
    inMemory_ = false;
    kept_ = false;
    memory_.clear();
    maxBytes_ = SIZE_MAX;
    written_ = 0;
    full_ = false;
    failed_ = false;
    error_.clear();
    buffer_.clear();
    lastFlush_ms_ = 0;
    calls_ = 0;
    ended_ = false;
    lastHundredths_ = 0;
    history_.clear();
    distance_ = 0;
    copied_ = 0;
    matched_.fill(0);
}

bool RecordingWriter::open(const std::string& file_name, const RecordingHeader& header, std::string& error) {
    close();
    reset();
    std::string why;
    if (!file_.open(file_name, why)) {
        error = "cannot write the recording " + file_name + ": " + why;
        return false;
    }
    fileName_ = file_name;
    recording_ = true;
    maxBytes_ = static_cast<size_t>(maxRecordingBytes);
    const std::string text = headerText(header);
    buffer_.assign(text.begin(), text.end());
    // The header goes out at once, so that a file that cannot be written is
    // known before the game starts; it replaces nothing yet.
    if (!writeOut()) {
        error = error_;
        return false;
    }
    return true;
}

void RecordingWriter::openInMemory(const RecordingHeader& header, size_t max_bytes, InMemory flushes) {
    close();
    reset();
    inMemory_ = true;
    kept_ = flushes == InMemory::keptEverySecond;
    recording_ = true;
    maxBytes_ = max_bytes;
    const std::string text = headerText(header);
    buffer_.assign(text.begin(), text.end());
    writeOut();
}

// Whether `size` more bytes go in before the limit, with room for what
// must still come: the copy being counted, at `copies` records, and the
// check that ends the last flush.
bool RecordingWriter::fits(size_t size, int64_t copies) const {
    const size_t copy =
        copies > 0 ? 1 + numberBytes(static_cast<uint64_t>(distance_)) + numberBytes(static_cast<uint64_t>(copies)) : 0;
    const size_t used = written_ + buffer_.size() + copy + checkRecordBytes;
    return used <= maxBytes_ && size <= maxBytes_ - used;
}

void RecordingWriter::put(const uint8_t* data, size_t size) { buffer_.insert(buffer_.end(), data, data + size); }

// The buffer and its check, to the file or into memory; false when the
// write failed (the recording has stopped then).
bool RecordingWriter::writeOut() {
    if (buffer_.empty()) return true;
    const uint32_t crc = crc32(0, buffer_.data(), buffer_.size());
    buffer_.push_back(opCheck);
    for (int shift = 0; shift < 32; shift += 8) buffer_.push_back(static_cast<uint8_t>(crc >> shift));
    if (inMemory_) {
        memory_.insert(memory_.end(), buffer_.begin(), buffer_.end());
        if (flushListener_ != nullptr) flushListener_(flushContext_, memory_);
    } else {
        std::string why;
        if (!file_.append(buffer_.data(), buffer_.size(), why)) {
            buffer_.clear();
            fail("cannot write the recording " + fileName_ + ": " + why);
            return false;
        }
        // The first flush that holds records puts the file in place of any
        // old one.
        if (calls_ > 0 && !file_.placed() && !file_.commit(why)) {
            buffer_.clear();
            fail("cannot put the recording in place of " + fileName_ + ": " + why);
            return false;
        }
    }
    written_ += buffer_.size();
    buffer_.clear();
    return true;
}

void RecordingWriter::fail(const std::string& message) {
    if (failed_) return;
    failed_ = true;
    recording_ = false;
    error_ = message;
    if (!inMemory_) {
        // What is on disk is whole; a file that never took the old one's
        // place is removed and leaves the old one as it was.
        if (file_.placed()) {
            std::string why;
            file_.close(why);
            if (calls_ > 0) error_ += " (it keeps the game up to its last flush)";
        } else {
            file_.abandon();
            if (calls_ > 0) error_ += " (nothing was replaced)";
        }
    }
    if (listener_ != nullptr) listener_(listenerContext_, error_);
}

void RecordingWriter::becomeFull() {
    emitCopy();
    distance_ = 0;
    if (!writeOut()) return;
    full_ = true;
    if (inMemory_) {
        recording_ = false;
    } else {
        fail("the recording " + fileName_ + " has come to " + std::to_string(written_) +
             " bytes, the most a recording holds, and stops there");
    }
}

void RecordingWriter::stop(const std::string& why) {
    if (!recording_) return;
    emitCopy();
    distance_ = 0;
    if (!writeOut()) return;
    std::string not_placed;
    if (!inMemory_ && calls_ > 0 && !file_.commit(not_placed)) {
        fail("cannot put the recording in place of " + fileName_ + ": " + not_placed);
        return;
    }
    fail(why);
}

std::vector<uint8_t> RecordingWriter::encode(const RecordedCall& call) {
    std::vector<uint8_t> out;
    switch (call.kind) {
        case RecordedCall::clockRead: {
            const int32_t now = hundredthsOf(call.time);
            out.push_back(opClock);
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
                putNumber(out, static_cast<uint64_t>(std::max(call.delay_ms, 0)));
            }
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
            putNumber(out, static_cast<uint64_t>(call.exitCode & 255));
            out.push_back(call.stoppedByPlayer ? 1 : 0);
            break;
    }
    return out;
}

void RecordingWriter::remember(const std::vector<uint8_t>& record) {
    history_.push_back(record);
    if (history_.size() > maxDistance) history_.erase(history_.begin());
}

void RecordingWriter::emitCopy() {
    if (copied_ <= 0) return;
    std::vector<uint8_t> out;
    out.push_back(opCopy);
    putNumber(out, static_cast<uint64_t>(distance_));
    putNumber(out, static_cast<uint64_t>(copied_));
    put(out.data(), out.size());
    copied_ = 0;
}

// Records are matched as written, so that clock readings the same time
// apart match as one record does, against the whole sequence so far (the
// copied records included): a stretch that comes again, however many
// shorter ones it holds, is written as one copy of what came `distance`
// records before.
void RecordingWriter::add(const RecordedCall& call) {
    // Nothing comes after the end: the reader would refuse it.
    if (!recording_ || ended_) return;
    if (call.keys.size() > maxKeysPerRecord) {
        stop("the recording stops: " + std::to_string(call.keys.size()) +
             " keys came at once, more than a recording holds (" + std::to_string(maxKeysPerRecord) + ")");
        return;
    }
    const int32_t hundredths_before = lastHundredths_;
    const std::vector<uint8_t> record = encode(call);
    if (distance_ > 0) {
        if (record == history_[history_.size() - static_cast<size_t>(distance_)]) {
            if (!fits(0, copied_ + 1)) {
                lastHundredths_ = hundredths_before;  // the reading is not in the recording
                becomeFull();
                return;
            }
            ++calls_;
            remember(record);
            ++copied_;
            return;
        }
        emitCopy();
        distance_ = 0;
    }
    if (!fits(record.size(), 0)) {
        lastHundredths_ = hundredths_before;
        becomeFull();
        return;
    }
    ++calls_;
    put(record.data(), record.size());
    remember(record);
    if (call.kind == RecordedCall::end) {
        ended_ = true;
        return;
    }
    // How many records in a row have matched the ones each distance back;
    // two in a row start a copy at the shortest such distance.
    const size_t n = history_.size();
    for (size_t d = 1; d <= maxDistance; ++d) {
        uint32_t& run = matched_[d - 1];
        run = (d < n && history_[n - 1] == history_[n - 1 - d]) ? run + 1 : 0;
    }
    for (size_t d = 1; d <= maxDistance; ++d) {
        if (matched_[d - 1] >= 2) {
            distance_ = static_cast<int>(d);
            matched_.fill(0);
            return;
        }
    }
}

void RecordingWriter::flushIfDue(int64_t now_ms, bool force) {
    if (!recording_) return;
    // In memory a crash loses everything whatever was flushed: only a
    // forced flush makes a check there, so that the page's recordings stay
    // as small as they can be; unless the memory is kept elsewhere.
    if (inMemory_ && !kept_ && !force) return;
    if (!force && now_ms - lastFlush_ms_ < 1000) return;
    lastFlush_ms_ = now_ms;
    // A copy still going on goes out with its records so far; the reader
    // carries on from the same distance when the next copy comes.
    emitCopy();
    writeOut();
}

void RecordingWriter::flushBeforeAWait() {
    if (!recording_ || (inMemory_ && !kept_)) return;
    emitCopy();
    writeOut();
}

std::vector<uint8_t> RecordingWriter::copyEndedHere() const {
    if (!inMemory_ || !recording_ || ended_) return {};
    std::vector<uint8_t> tail = buffer_;
    if (copied_ > 0) {
        tail.push_back(opCopy);
        putNumber(tail, static_cast<uint64_t>(distance_));
        putNumber(tail, static_cast<uint64_t>(copied_));
    }
    tail.push_back(opEnd);
    putNumber(tail, 0);
    tail.push_back(1);
    const uint32_t crc = crc32(0, tail.data(), tail.size());
    tail.push_back(opCheck);
    for (int shift = 0; shift < 32; shift += 8) tail.push_back(static_cast<uint8_t>(crc >> shift));
    std::vector<uint8_t> whole = memory_;
    whole.insert(whole.end(), tail.begin(), tail.end());
    return whole;
}

void RecordingWriter::abandon() {
    file_.abandon();
    recording_ = false;
}

void RecordingWriter::close() {
    if (!recording_) {
        file_.abandon();
        return;
    }
    if (!inMemory_ && calls_ == 0) {
        // Nothing of a game: any old file stays as it was.
        file_.abandon();
        recording_ = false;
        return;
    }
    emitCopy();
    distance_ = 0;
    if (!writeOut()) return;
    if (!inMemory_) {
        std::string why;
        if (!file_.close(why)) {
            fail("cannot finish the recording " + fileName_ + ": " + why);
            return;
        }
    }
    recording_ = false;
}
