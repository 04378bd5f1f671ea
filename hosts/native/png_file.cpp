// PNG files of screen images: the checks and the file, whichever encoder
// (png_encoder.h) makes the bytes.
#include "hosts/native/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/native/png_encoder.h"

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// The sides are tested first because a negative one would turn huge in the cast, and the product
// is taken in size_t so that large sides do not overflow int. A 640x480 image must hold 921600
// bytes.
bool fitsItsPixels(const ScreenImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgb.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
}

const char* const notAnImage = "the screen image is empty or its size does not match its pixels";

}  // namespace

bool encodePng(const ScreenImage& image, std::vector<uint8_t>& png, PngPixels pixels, std::string* error) {
    png.clear();
    if (!fitsItsPixels(image)) return fail(error, notAnImage);
    std::string why;
    if (!encodePngBytes(image, pixels == PngPixels::opaqueRgba, png, why)) return fail(error, why);
    return true;
}

bool writePng(const std::string& path, const ScreenImage& image, std::string* error) {
    if (!fitsItsPixels(image)) return fail(error, path + ": " + notAnImage);
    std::vector<uint8_t> png;
    std::string why;
    // Encoding comes before the file is opened, so an image that fails here leaves a file already
    // at path untouched.
    if (!encodePngBytes(image, false, png, why)) return fail(error, path + ": " + why);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return fail(error, path + ": " + std::strerror(errno));
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Saved at once, because fclose may change errno.
    const int write_error = errno;
    // Buffered bytes may reach the disk only now, so a full disk can show as a failed close after
    // a complete fwrite.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Chosen before the remove, which may set errno itself.
        const int reason = written ? errno : write_error;
        std::remove(path.c_str());
        return fail(error, path + ": could not finish writing the file (" + std::strerror(reason) + ")");
    }
    return true;
}
