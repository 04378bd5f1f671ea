/*
 * Fits the largest centred 4:3 area into the output, then finds the whole factors that enlarge the
 * screen towards that area.
 */
#include "hosts/middle/screen_layout.h"

#include <algorithm>

ScreenLayout layoutScreen(int output_width, int output_height, int screen_width, int screen_height) {
    output_width = std::max(output_width, 1);
    output_height = std::max(output_height, 1);
    screen_width = std::max(screen_width, 1);
    screen_height = std::max(screen_height, 1);

    ScreenLayout layout;
    layout.areaWidth = output_width;
    layout.areaHeight = output_height;
    // In 64 bits: a height times 4 may not overflow, whatever the output.
    if (static_cast<long long>(output_width) * 3 >= static_cast<long long>(output_height) * 4) {
        layout.areaWidth = std::max(1, static_cast<int>(static_cast<long long>(output_height) * 4 / 3));
    } else {
        layout.areaHeight = std::max(1, static_cast<int>(static_cast<long long>(output_width) * 3 / 4));
    }
    layout.areaX = (output_width - layout.areaWidth) / 2;
    layout.areaY = (output_height - layout.areaHeight) / 2;

    // The division rounds down, so the enlarged screen stays inside the area unless the area is
    // smaller than the screen. A 1920x1080 output has a 1440x1080 area, where 640x480 gets 2 and
    // 2.
    int factor_x = std::max(1, layout.areaWidth / screen_width);
    int factor_y = std::max(1, layout.areaHeight / screen_height);
    // A 640x400 screen is not 4:3 and keeps separate factors: 2 and 3 in a 1600x1200 area.
    if (static_cast<long long>(screen_width) * 3 == static_cast<long long>(screen_height) * 4) {
        factor_x = factor_y = std::min(factor_x, factor_y);  // square pixels
    }
    layout.enlargedWidth = screen_width * factor_x;
    layout.enlargedHeight = screen_height * factor_y;
    return layout;
}
