#include "platform/screen_image.h"

// TODO(stub): replaced by the real implementation.

const std::array<uint32_t, 16>& vgaPalette() { static const std::array<uint32_t, 16> p{}; return p; }
void renderScreen(ScreenImage& image, bool) { image.width = 640; image.height = 480; image.rgb.assign(640 * 480 * 3, 0); }
