#include "hosts/libretro/core_video.h"

#include <algorithm>

#include "hosts/middle/screen_layout.h"
#include "machine/graphics.h"

const uint32_t* CoreVideo::frame(double now_ms, bool with_marks) {
    const ScreenState screen = currentScreenState();
    const ScreenPacing::Frame paced = pacing.startFrame(screen, now_ms);
    // The marks switched on or off need the picture without them again.
    const bool whole = paced.whole || with_marks != lastHadMarks;
    lastHadMarks = with_marks;
    const FramePresenter::Frame& shown = presenter.next(paced.cursor, whole, with_marks);
    if (shown.unchanged()) return nullptr;
    place(shown);
    if (shown.withMarks) drawMarks();
    return picture.data();
}

void CoreVideo::forget() {
    presenter.forget();
    pacing.redrawAll();
}

// The screen into the 4:3 area, which is all of the picture: the graphics
// screen as it is, the text screen through the sharp scaler.
void CoreVideo::place(const FramePresenter::Frame& shown) {
    const ScreenLayout layout = layoutScreen(width, height, shown.width, shown.height);
    if (layout.exact() && shown.width == width && shown.height == height) {
        std::copy(shown.rgb, shown.rgb + picture.size(), picture.begin());
        return;
    }
    const int enlarge_x = layout.enlargedWidth / shown.width, enlarge_y = layout.enlargedHeight / shown.height;
    if (!scaler.configuredFor(shown.width, shown.height, layout.areaWidth, layout.areaHeight, enlarge_x, enlarge_y))
        scaler.configure(shown.width, shown.height, layout.areaWidth, layout.areaHeight, enlarge_x, enlarge_y);
    std::fill(picture.begin(), picture.end(), 0);
    uint32_t* area = picture.data() + static_cast<size_t>(layout.areaY) * width + layout.areaX;
    scaler.scale(shown.rgb, shown.width, {0, 0, layout.areaWidth, layout.areaHeight}, area, width);
}

// The marks in the screen's own pixels, which are the picture's.
void CoreVideo::drawMarks() {
    const auto& palette = vgaPalette();
    for (const MarkRect& mark : presenter.marks()) {
        const uint32_t ink = palette[mark.ink & 15];
        const int right = std::min(mark.x + mark.width, width), bottom = std::min(mark.y + mark.height, height);
        for (int y = std::max(mark.y, 0); y < bottom; ++y)
            std::fill(picture.begin() + y * width + std::max(mark.x, 0), picture.begin() + y * width + right, ink);
    }
}
