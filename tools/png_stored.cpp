// PNG bytes without libpng, for the icon maker built for Node.js with the
// web version (Emscripten has no libpng of its own here): 8-bit RGB or
// RGBA, unfiltered rows, kept in stored (uncompressed) deflate blocks. The
// icon is 64x64, so size does not matter; the page's icons are made from it
// compressed (scale_icon.mjs).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/middle/crc32.h"
#include "hosts/native/png_encoder.h"

namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(0, out.data() + start, out.size() - start));
}

}  // namespace

bool encodePngBytes(const ScreenImage& image, bool alpha, std::vector<uint8_t>& png, std::string&) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = image.rgb.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 3;
        for (int x = 0; x < image.width; ++x) {
            raw.insert(raw.end(), row + x * 3, row + x * 3 + 3);
            if (alpha) raw.push_back(255);
        }
    }
    // A zlib stream of stored blocks, then the Adler-32 of the data.
    std::vector<uint8_t> zlib = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(n));
        zlib.push_back(static_cast<uint8_t>(n >> 8));
        zlib.push_back(static_cast<uint8_t>(~n));
        zlib.push_back(static_cast<uint8_t>(~n >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(zlib, b << 16 | a);

    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(image.width));
    putBigEndian(header, static_cast<uint32_t>(image.height));
    // 8 bits, RGB or RGBA, deflate, no filter, no interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});

    png = {137, 80, 78, 71, 13, 10, 26, 10};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlib);
    putChunk(png, "IEND", {});
    return true;
}
