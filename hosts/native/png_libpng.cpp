// PNG bytes with libpng's simplified API, which picks the row filters and
// the compression as for any PNG it writes.
#include <png.h>

#include <cstring>

#include "hosts/native/png_encoder.h"

bool encodePngBytes(const ScreenImage& image, bool alpha, std::vector<uint8_t>& png, std::string& why) {
    std::vector<uint8_t> rgba;
    if (alpha) {
        rgba.reserve(image.rgb.size() / 3 * 4);
        for (size_t i = 0; i < image.rgb.size(); i += 3) {
            rgba.insert(rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
        }
    }
    const void* buffer = alpha ? rgba.data() : image.rgb.data();
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.width);
    info.height = static_cast<png_uint_32>(image.height);
    info.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The first call sizes the bytes, the second writes them.
    png_alloc_size_t size = 0;
    bool written = png_image_write_to_memory(&info, nullptr, &size, 0, buffer, 0, nullptr) != 0;
    if (written) {
        png.resize(size);
        written = png_image_write_to_memory(&info, png.data(), &size, 0, buffer, 0, nullptr) != 0;
        png.resize(size);
    }
    if (!written) why = info.message;
    png_image_free(&info);
    return written;
}
