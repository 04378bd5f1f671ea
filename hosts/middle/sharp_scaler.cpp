#include "hosts/middle/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

// a and b mixed, weight (0..256) parts of b.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t red_blue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
    const uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
    return red_blue | green;
}

}  // namespace

// Window pixel o covers [o, o+1) of the area; in the enlarged picture
// (source * factor pixels) that is [o * big / area, (o+1) * big / area), no
// wider than one enlarged pixel when the area is at least as big. It takes
// the enlarged pixels it covers, weighed by how much of it each covers.
// An area smaller than the source (a tiny window) shows the source pixel
// at each window pixel's middle.
std::vector<SharpScaler::Tap> SharpScaler::taps(int source, int factor, int area) {
    std::vector<Tap> axis(static_cast<size_t>(std::max(area, 0)));
    const int64_t big = static_cast<int64_t>(source) * factor;
    for (int o = 0; o < area; ++o) {
        Tap& tap = axis[static_cast<size_t>(o)];
        if (big > area) {
            const int64_t middle = (2 * static_cast<int64_t>(o) + 1) * big / (2 * area);
            tap.first = tap.second = static_cast<uint16_t>(std::min<int64_t>(middle / factor, source - 1));
            continue;
        }
        const int64_t start = static_cast<int64_t>(o) * big;  // in units of 1/area enlarged pixels
        const int64_t end = start + big;
        const int64_t first = start / area;
        const int64_t boundary = (first + 1) * area;  // where the next enlarged pixel starts
        tap.first = static_cast<uint16_t>(std::min<int64_t>(first / factor, source - 1));
        tap.second = tap.first;
        if (end > boundary && first + 1 < big) {
            const int64_t second_source = (first + 1) / factor;
            if (second_source != tap.first) {
                tap.second = static_cast<uint16_t>(second_source);
                // The share of the window pixel that the second covers.
                tap.weight = static_cast<uint16_t>(((end - boundary) * 256 + big / 2) / big);
                if (tap.weight == 0) tap.second = tap.first;
                if (tap.weight >= 256) {
                    tap.first = tap.second;
                    tap.weight = 0;
                }
            }
        }
    }
    return axis;
}

void SharpScaler::configure(int source_w, int source_h, int area_w, int area_h, int enlarge_x, int enlarge_y) {
    source_width = source_w;
    source_height = source_h;
    factor_x = std::max(1, enlarge_x);
    factor_y = std::max(1, enlarge_y);
    columns = taps(source_w, factor_x, area_w);
    rows = taps(source_h, factor_y, area_h);
}

bool SharpScaler::configuredFor(int source_w, int source_h, int area_w, int area_h, int enlarge_x,
                                int enlarge_y) const {
    return source_w == source_width && source_h == source_height && area_w == areaWidth() && area_h == areaHeight() &&
           std::max(1, enlarge_x) == factor_x && std::max(1, enlarge_y) == factor_y;
}

// The window pixels along one direction whose taps reach source pixels
// first .. end-1 (the taps only grow along the axis).
void SharpScaler::span(const std::vector<Tap>& axis, int first, int end, int& out_first, int& out_end) {
    const int size = static_cast<int>(axis.size());
    out_first = 0;
    while (out_first < size && std::max(axis[out_first].first, axis[out_first].second) < first) ++out_first;
    out_end = size;
    while (out_end > out_first && axis[out_end - 1].first >= end) --out_end;
}

ScaleRect SharpScaler::areaCovering(const ScaleRect& source_rect) const {
    if (source_rect.empty()) return {};
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    span(columns, source_rect.x, source_rect.x + source_rect.w, x0, x1);
    span(rows, source_rect.y, source_rect.y + source_rect.h, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SharpScaler::scale(const uint32_t* source, std::ptrdiff_t source_pitch, const ScaleRect& area_rect, uint32_t* dest,
                        std::ptrdiff_t dest_pitch) const {
    if (area_rect.empty()) return;
    const Tap* column = columns.data() + area_rect.x;
    const auto sample = [column](const uint32_t* row, int x) {
        const Tap& tap = column[x];
        return tap.weight == 0 ? row[tap.first] : blend(row[tap.first], row[tap.second], tap.weight);
    };
    for (int y = 0; y < area_rect.h; ++y) {
        uint32_t* out = dest + y * dest_pitch;
        const Tap& tap = rows[static_cast<size_t>(area_rect.y + y)];
        // Rows enlarged from the same source row come out the same.
        if (y > 0 && tap == rows[static_cast<size_t>(area_rect.y + y - 1)]) {
            std::memcpy(out, out - dest_pitch, static_cast<size_t>(area_rect.w) * sizeof(uint32_t));
            continue;
        }
        const uint32_t* upper = source + tap.first * source_pitch;
        if (tap.weight == 0) {
            for (int x = 0; x < area_rect.w; ++x) out[x] = sample(upper, x);
        } else {
            const uint32_t* lower = source + tap.second * source_pitch;
            for (int x = 0; x < area_rect.w; ++x) out[x] = blend(sample(upper, x), sample(lower, x), tap.weight);
        }
    }
}
