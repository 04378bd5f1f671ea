// PNG files of screen images: 8-bit RGB, written with libpng.

#include "hosts/native/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

bool writePng(const std::string& path, const ScreenImage& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        return fail(error, path + ": the screen image is empty or its size does not match its pixels");
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return fail(error, path + ": " + std::strerror(errno));

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&png, file, 0, image.rgb.data(), image.width * 3, nullptr) != 0;
    const std::string reason = written ? std::string() : std::string(png.message);
    png_image_free(&png);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return fail(error, path + ": " + (written ? std::string("could not finish writing the file") : reason));
    }
    return true;
}
