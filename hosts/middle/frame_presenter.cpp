#include "hosts/middle/frame_presenter.h"

#include <cstring>

#include "machine/graphics.h"
#include "machine/machine.h"

namespace {

// Where two byte runs first differ, searching [0, n) eight bytes at a
// time (the rows compared are mostly equal); n when they do not.
size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

// One past where two byte runs last differ, searching [floor, n) from the
// end, eight bytes at a time; floor when they do not differ there.
size_t endOfDifference(const uint8_t* a, const uint8_t* b, size_t floor, size_t n) {
    size_t i = n;
    for (; i >= floor + 8; i -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i - 8, 8);
        std::memcpy(&y, b + i - 8, 8);
        if (x != y) break;
    }
    for (; i > floor; --i)
        if (a[i - 1] != b[i - 1]) return i;
    return floor;
}

void putRgb(uint8_t* to, uint32_t rgb) {
    to[0] = static_cast<uint8_t>(rgb >> 16);
    to[1] = static_cast<uint8_t>(rgb >> 8);
    to[2] = static_cast<uint8_t>(rgb);
}

}  // namespace

void screenAsRgb(ScreenImage& image, bool show_cursor) {
    if (!inGraphicsMode()) {
        renderScreen(image, show_cursor);
        return;
    }
    image.width = screenWidth;
    image.height = screenHeight;
    image.rgb.resize(static_cast<size_t>(screenWidth) * screenHeight * 3);
    const auto& palette = vgaPalette();
    const uint8_t* colours = framebufferPixels();
    for (size_t i = 0; i < static_cast<size_t>(screenWidth) * screenHeight; ++i)
        putRgb(image.rgb.data() + i * 3, palette[colours[i] & 15]);
}

// The rows from the top and the bottom that are equal go by at memcmp's
// speed; across, only the bytes outside the span found so far are looked
// at in each row between.
PixelRect changedRect(const uint8_t* now, const uint8_t* before, int width, int height, int pixel_bytes) {
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(pixel_bytes);
    auto row_differs = [&](int y) {
        const size_t at = static_cast<size_t>(y) * row_bytes;
        return std::memcmp(now + at, before + at, row_bytes) != 0;
    };
    int first_row = 0, end_row = height;
    while (first_row < end_row && !row_differs(first_row)) ++first_row;
    if (first_row == end_row) return {};
    while (!row_differs(end_row - 1)) --end_row;
    size_t first_byte = row_bytes, end_byte = 0;
    for (int y = first_row; y < end_row; ++y) {
        const uint8_t* a = now + static_cast<size_t>(y) * row_bytes;
        const uint8_t* b = before + static_cast<size_t>(y) * row_bytes;
        first_byte = firstDifference(a, b, first_byte);
        if (end_byte < row_bytes) end_byte = endOfDifference(a, b, std::max(end_byte, first_byte), row_bytes);
    }
    const int first_x = static_cast<int>(first_byte / static_cast<size_t>(pixel_bytes));
    const int end_x = static_cast<int>((end_byte + static_cast<size_t>(pixel_bytes) - 1) / static_cast<size_t>(pixel_bytes));
    return {first_x, first_row, end_x - first_x, end_row - first_row};
}

// The picture compared with the one on show: the framebuffer's colour
// numbers in graphics mode, text mode's RGB bytes as renderScreen draws them
// (kept per cursor state until the screen changes).
const uint8_t* FramePresenter::compared(bool graphics, bool show_cursor, int& width, int& height, int& pixel_bytes) {
    if (graphics) {
        width = screenWidth;
        height = screenHeight;
        pixel_bytes = 1;
        return framebufferPixels();
    }
    TextImage& cached = textImages[show_cursor ? 1 : 0];
    if (!cached.valid || cached.revision != screenRevision()) {
        renderScreen(cached.image, show_cursor);
        cached.revision = screenRevision();
        cached.valid = true;
    }
    width = cached.image.width;
    height = cached.image.height;
    pixel_bytes = 3;
    return cached.image.rgb.data();
}

const FramePresenter::Frame& FramePresenter::next(bool show_cursor, bool whole, bool with_marks) {
    const bool graphics = inGraphicsMode();
    int width = 0, height = 0, pixel_bytes = 0;
    const uint8_t* picture = compared(graphics, show_cursor, width, height, pixel_bytes);
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(pixel_bytes);
    const size_t bytes = row_bytes * static_cast<size_t>(height);
    frame.whole = whole || shown.size() != bytes || frame.graphics != graphics || frame.width != width ||
                  frame.height != height;
    frame.changed = frame.whole ? PixelRect{0, 0, width, height}
                                : changedRect(picture, shown.data(), width, height, pixel_bytes);
    frame.graphics = graphics;
    frame.width = width;
    frame.height = height;
    shown.resize(bytes);
    const PixelRect& c = frame.changed;
    for (int y = c.y; y < c.y + c.h; ++y) {
        const size_t at = static_cast<size_t>(y) * row_bytes + static_cast<size_t>(c.x) * static_cast<size_t>(pixel_bytes);
        std::memcpy(shown.data() + at, picture + at, static_cast<size_t>(c.w) * static_cast<size_t>(pixel_bytes));
    }
    convert(picture, pixel_bytes);
    takeMarks(with_marks, frame.whole);
    return frame;
}

// The changed part of the picture into rgb.
void FramePresenter::convert(const uint8_t* picture, int pixel_bytes) {
    const int width = frame.width;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(frame.height));
    frame.rgb = rgb.data();
    const PixelRect& c = frame.changed;
    const auto& palette = vgaPalette();
    for (int y = c.y; y < c.y + c.h; ++y) {
        uint32_t* to = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint8_t* from = picture + static_cast<size_t>(y) * static_cast<size_t>(width) * static_cast<size_t>(pixel_bytes);
        if (pixel_bytes == 1) {
            for (int x = c.x; x < c.x + c.w; ++x) to[x] = palette[from[x] & 15];
            continue;
        }
        for (int x = c.x; x < c.x + c.w; ++x) {
            const uint8_t* p = from + static_cast<size_t>(x) * 3;
            to[x] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
        }
    }
}

// The marks of this frame against those on show.
void FramePresenter::takeMarks(bool with_marks, bool whole) {
    static const std::vector<MarkRect> none;
    const std::vector<MarkRect>& now = with_marks ? marks() : none;
    frame.withMarks = with_marks;
    if (whole) {
        frame.marksChanged = with_marks ? PixelRect{0, 0, frame.width, frame.height} : PixelRect{};
    } else if (marksOnShowRevision == laidOutRevision && marksOnShowLaidOut == with_marks) {
        frame.marksChanged = {};  // the areas have not moved since
    } else {
        frame.marksChanged = marksChangedRect(marksOnShow, now);
    }
    if (marksOnShow != now) marksOnShow = now;
    marksOnShowRevision = laidOutRevision;
    marksOnShowLaidOut = with_marks;
}

void FramePresenter::forget() {
    shown.clear();
    marksOnShow.clear();
    marksOnShowLaidOut = false;
}

const std::vector<MarkRect>& FramePresenter::marks() {
    if (!laidOut || laidOutRevision != colourAreasRevision()) {
        standing = layoutColourMarks(colourAreas());
        laidOutRevision = colourAreasRevision();
        laidOut = true;
    }
    return standing;
}
