// How large a file of each kind the game and its hosts read at the most.
// Each bound lies far beyond any real file of its kind, so that it stops
// only a file that is no such thing (a device, a disk image, a log) before
// it fills the memory or takes minutes to read.
#pragma once

#include <cstdint>

// A level file: the shipped ones hold 64 bytes.
constexpr int64_t maxLevelFileBytes = 64 * 1024;
// The logo picture: the shipped one holds 3,444 bytes.
constexpr int64_t maxLogoFileBytes = 1024 * 1024;
