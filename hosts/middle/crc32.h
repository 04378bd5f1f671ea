// CRC-32 (the polynomial of zlib, PNG and Ethernet), for the recordings'
// checks and the data checksum, and for the PNG chunks the page's icon
// maker writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace crc32_detail {
constexpr std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();
}  // namespace crc32_detail

// The CRC of `size` bytes at `data`, carried on from `crc`, the CRC of
// what came before them (0 for none): crc32(crc32(0, a), b) is the CRC of
// a and b together.
inline uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = crc32_detail::table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
