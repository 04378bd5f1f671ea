// What turns pixels into a PNG's bytes, behind png_file.h. The native build
// uses libpng (png_libpng.cpp); the icon maker built for Node.js with the
// web version, which has no libpng, uses a writer of stored deflate blocks
// (tools/png_stored.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen_image.h"

// The image is one that png_file.cpp has checked: not empty, and its rgb
// holds width x height pixels. 8-bit RGB, or with alpha RGBA with every
// pixel opaque. False with the reason in why.
bool encodePngBytes(const ScreenImage& image, bool alpha, std::vector<uint8_t>& png, std::string& why);
