// PNG files of screen images, for shots (headless driver, Print Screen in
// the window, the level tool). Kept out of the machine, which writes nothing.
#pragma once

#include <string>

#include "machine/screen_image.h"

// False on failure, with the reason in error when given.
bool writePng(const std::string& path, const ScreenImage& image, std::string* error = nullptr);
