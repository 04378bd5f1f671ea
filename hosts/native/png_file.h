// PNG files of screen images, for shots (headless driver, Print Screen in
// the window, the level tool) and the program's icons (the icon maker).
// Kept out of the machine, which writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen_image.h"

// How the pixels go into the PNG: 8-bit RGB, or RGBA with every pixel
// opaque (as Windows keeps the large image of an icon).
enum class PngPixels { rgb, opaqueRgba };

// The PNG of the image in memory. False on failure (an empty image, one
// whose size does not match its pixels), with the reason in error when
// given.
bool encodePng(const ScreenImage& image, std::vector<uint8_t>& png, PngPixels pixels = PngPixels::rgb,
               std::string* error = nullptr);

// The image's RGB PNG as a file. False on failure, with the reason in error
// when given ("PATH: reason"); a file that could not be finished is removed.
bool writePng(const std::string& path, const ScreenImage& image, std::string* error = nullptr);
