// The records of a recording file as bytes, for its writer and its reader
// (recording_writer.cpp, recording_reader.cpp; HACKING.md, "Recordings",
// describes them): the record kinds, the shape of each kind's fields, and
// the numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/host.h"

namespace recording_format {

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
    opCheck = 0x09,        // format 2: the CRC-32 of every byte since the last check
    opCopy = 0x10,         // distance, count: `count` records, each the one `distance` records before
};

// Each kind's fields, in order: 'n' a number, 'k' a count and that many
// keys, 'b' a byte, '4' four bytes (low byte first); and the first format
// that has it. Both the reader's check of a whole file and its reading of
// each record go by this table, so that they can never disagree on where a
// record ends.
struct RecordShape {
    uint8_t op;
    const char* fields;
    int sinceFormat;
};
inline constexpr RecordShape recordShapes[] = {
    {opClock, "n", 1},      {opKeyTest, "", 1}, {opKeyTestKeys, "k", 1}, {opKeyWait, "k", 1}, {opDelay, "n", 1},
    {opDelayKeys, "nk", 1}, {opEnd, "nb", 1},   {opPace, "n", 1},        {opCheck, "4", 2},   {opCopy, "nn", 1},
};

// The shape of `op` in the given format; null for no such record.
inline const RecordShape* shapeOf(uint8_t op, int format) {
    for (const RecordShape& shape : recordShapes) {
        if (shape.op == op) return shape.sinceFormat <= format ? &shape : nullptr;
    }
    return nullptr;
}

// A check record: its kind and the four bytes of the CRC.
constexpr size_t checkRecordBytes = 5;
// How far back a copy may reach: past the passes of the play loop from one
// half-second tick to the next (25 passes of a key test and a clock
// reading in the window, and the tick's own reading).
constexpr size_t maxDistance = 64;
// A number takes at most ten bytes (seven bits each: 64 bits).
constexpr int maxNumberBytes = 10;

constexpr int32_t hundredthsPerDay = 24 * 60 * 60 * 100;
constexpr size_t maxHeaderLine = 300;

// A record's fields as read: its numbers, and where its keys are.
struct RecordFields {
    uint64_t numbers[2] = {0, 0};
    size_t keysAt = 0;
    size_t keyCount = 0;
    uint8_t byte = 0;
    uint32_t check = 0;
};

enum class FieldsRead { whole, cut, faulty };

// Reads the fields of one record of `shape` from bytes[pos], its kind's
// byte already passed; pos moves past them. `cut` when the bytes end
// inside the record, `faulty` (with what is wrong) when no writer makes
// such a record: among them one of more than max_keys keys.
inline FieldsRead readFields(const uint8_t* bytes, size_t size, size_t& pos, const RecordShape& shape, size_t max_keys,
                             RecordFields& fields, std::string& fault) {
    int numbers = 0;
    for (const char* field = shape.fields; *field != '\0'; ++field) {
        switch (*field) {
            case 'n':
            case 'k': {
                uint64_t value = 0;
                for (int n = 0;; ++n) {
                    if (n == maxNumberBytes) {
                        fault = "a number is too long";
                        return FieldsRead::faulty;
                    }
                    if (pos >= size) return FieldsRead::cut;
                    const uint8_t byte = bytes[pos++];
                    value |= static_cast<uint64_t>(byte & 0x7F) << (7 * n);
                    if ((byte & 0x80) == 0) break;
                }
                if (*field == 'n') {
                    fields.numbers[numbers++] = value;
                    break;
                }
                if (value > max_keys) {
                    fault = "too many keys in one record";
                    return FieldsRead::faulty;
                }
                if (value > size - pos) return FieldsRead::cut;
                fields.keysAt = pos;
                fields.keyCount = static_cast<size_t>(value);
                pos += fields.keyCount;
                break;
            }
            case 'b':
                if (pos >= size) return FieldsRead::cut;
                fields.byte = bytes[pos++];
                break;
            case '4':
                if (size - pos < 4) {
                    pos = size;
                    return FieldsRead::cut;
                }
                fields.check = static_cast<uint32_t>(bytes[pos]) | static_cast<uint32_t>(bytes[pos + 1]) << 8 |
                               static_cast<uint32_t>(bytes[pos + 2]) << 16 |
                               static_cast<uint32_t>(bytes[pos + 3]) << 24;
                pos += 4;
                break;
        }
    }
    return FieldsRead::whole;
}

inline void putNumber(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

inline uint64_t zigzag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}
inline int64_t unzigzag(uint64_t value) { return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1); }

inline int32_t hundredthsOf(const TimeOfDay& t) {
    return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

}  // namespace recording_format
