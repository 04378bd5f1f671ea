#include "hosts/middle/recording.h"

#include <cstdio>

#include "hosts/middle/crc32.h"
#include "hosts/middle/recording_format.h"
#include "machine/data_files.h"
#include "machine/file_limits.h"
#include "machine/regular_file.h"

using recording_format::hundredthsOf;

namespace {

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

// One data file into the checksum: its presence, then its bytes a block at
// a time. A file that cannot be one of the game's (a device, a pipe, a
// file far larger than any level or logo) is marked without being read, as
// a missing one is: the game itself cannot open it either.
uint32_t addDataFile(uint32_t crc, const std::string& path) {
    const RegularFile opened = openRegularFile(path, maxDataFileBytes);
    const uint8_t missing = 0xFF, present = 0x00;
    if (opened.handle == nullptr) return crc32(crc, &missing, 1);
    crc = crc32(crc, &present, 1);
    uint8_t block[4096];
    size_t got = 0;
    uint64_t total = 0;
    // The size was checked when it was opened; a file that grows meanwhile
    // is read no further than its bound.
    while (total < maxDataFileBytes && (got = std::fread(block, 1, sizeof block, opened.handle)) > 0) {
        crc = crc32(crc, block, got);
        total += got;
    }
    std::fclose(opened.handle);
    return crc;
}

}  // namespace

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

uint32_t shippedDataChecksum(const std::string& drive_c) {
    uint32_t crc = 0;
    auto add = [&](const std::string& name) {
        crc = crc32(crc, reinterpret_cast<const uint8_t*>(name.data()), name.size());
        crc = addDataFile(crc, drive_c + "/" + dataFolderName + "/" + name);
    };
    for (const std::string& name : shippedDataNames()) add(name);
    return crc;
}
