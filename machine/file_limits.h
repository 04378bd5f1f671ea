// How large a data file may be. A level file is 64 bytes and the logo
// picture a few kilobytes (3,444 as shipped); the readers stream what they
// read, and the game's own tests play logos of 10 MB through them, so a file
// beyond this is no data file of the game's but one that would only cost
// time: it is refused as a file that cannot be opened. Everything that reads
// the data files (the game's DOS files, the recordings' checksum of them)
// keeps to the same bound.
#pragma once

#include <cstdint>

inline constexpr uint64_t maxDataFileBytes = uint64_t{16} * 1024 * 1024;
