// make_icon DATA_FOLDER OUTPUT [SIZE...]: the program's icon, drawn at build
// time from the logo picture with the game's own reader.
//
//   OUTPUT.png   one square PNG of SIZE pixels (default 64)
//   OUTPUT.ico   a Windows icon holding every SIZE (default 16 24 32 48 64
//                256): 32-bit bitmaps, the 256 one as PNG, as Windows keeps them
//
// The picture is its drawn cells without the black rows and columns at its
// edges. Where it fits, every cell is a square of whole pixels, centred on
// black. Where it does not, but SIZE is at least 32, each cell is one pixel
// and the square is cut from the bottom middle of the picture, so the
// lettering at its foot stays whole and sharp; below 32 pixels the whole
// picture is shrunk, each pixel the average of the cells it covers.
//
// The PNGs go through the game's own writer (hosts/native/png_file.h): with
// libpng natively, and without it (tools/png_stored.cpp) in the icon maker
// that the web build runs on Node.js.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "hosts/native/png_file.h"
#include "hosts/doubles/silent_host.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "screens/logo_picture.h"

namespace {

struct LogoCell {
    int x, y, v;
};
std::vector<LogoCell> cells;

void collectCell(int x, int y, int v) { cells.push_back({x, y, v}); }

// The picture as colour numbers, row by row, cut to its cells that are not
// black (-1 where no cell was drawn).
struct Picture {
    int width = 0, height = 0;
    std::vector<int> colour;
    int at(int x, int y) const { return colour[static_cast<size_t>(y * width + x)]; }
};

Picture trimmedPicture() {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool any = false;
    for (const LogoCell& cell : cells) {
        if ((cell.v & 15) == 0) continue;
        if (!any) {
            left = right = cell.x;
            top = bottom = cell.y;
            any = true;
        }
        left = std::min(left, cell.x);
        right = std::max(right, cell.x);
        top = std::min(top, cell.y);
        bottom = std::max(bottom, cell.y);
    }
    Picture picture;
    if (!any) return picture;
    picture.width = right - left + 1;
    picture.height = bottom - top + 1;
    picture.colour.assign(static_cast<size_t>(picture.width * picture.height), -1);
    for (const LogoCell& cell : cells) {
        if (cell.x < left || cell.x > right || cell.y < top || cell.y > bottom) continue;
        picture.colour[static_cast<size_t>((cell.y - top) * picture.width + (cell.x - left))] = cell.v & 15;
    }
    return picture;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgbOf(int colour) {
    if (colour < 0) return {};
    const uint32_t rgb = vgaPalette()[static_cast<size_t>(colour)];
    return {static_cast<double>((rgb >> 16) & 255), static_cast<double>((rgb >> 8) & 255),
            static_cast<double>(rgb & 255)};
}

constexpr int smallestSharpSize = 32;

ScreenImage drawIcon(const Picture& picture, int size) {
    ScreenImage icon;
    icon.width = icon.height = size;
    icon.rgb.assign(static_cast<size_t>(size * size * 3), 0);
    auto put = [&](int px, int py, const Rgb& c) {
        if (px < 0 || py < 0 || px >= size || py >= size) return;
        uint8_t* p = &icon.rgb[static_cast<size_t>((py * size + px) * 3)];
        p[0] = static_cast<uint8_t>(std::clamp(c.r + 0.5, 0.0, 255.0));
        p[1] = static_cast<uint8_t>(std::clamp(c.g + 0.5, 0.0, 255.0));
        p[2] = static_cast<uint8_t>(std::clamp(c.b + 0.5, 0.0, 255.0));
    };
    const int longest = std::max(picture.width, picture.height);
    if (longest == 0) return icon;

    if (size >= smallestSharpSize || size >= longest) {
        // Whole pixels a cell; cut from the bottom middle when too large.
        const int cell_size = std::max(1, size / longest);
        const int left = (size - cell_size * picture.width) / 2;
        const int top = picture.height * cell_size > size ? size - picture.height * cell_size
                                                          : (size - cell_size * picture.height) / 2;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                for (int dy = 0; dy < cell_size; ++dy)
                    for (int dx = 0; dx < cell_size; ++dx)
                        put(left + x * cell_size + dx, top + y * cell_size + dy, rgbOf(picture.at(x, y)));
        return icon;
    }

    // Shrunk: the picture's area divided evenly over a box of the same shape.
    const double scale = static_cast<double>(size) / longest;
    const int box_width = std::max(1, static_cast<int>(picture.width * scale + 0.5));
    const int box_height = std::max(1, static_cast<int>(picture.height * scale + 0.5));
    const int left = (size - box_width) / 2;
    const int top = (size - box_height) / 2;
    const double step_x = static_cast<double>(picture.width) / box_width;
    const double step_y = static_cast<double>(picture.height) / box_height;
    for (int oy = 0; oy < box_height; ++oy) {
        for (int ox = 0; ox < box_width; ++ox) {
            const double x0 = ox * step_x, x1 = x0 + step_x, y0 = oy * step_y, y1 = y0 + step_y;
            Rgb sum;
            double weight = 0;
            for (int y = static_cast<int>(y0); y < picture.height && y < y1; ++y) {
                const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                for (int x = static_cast<int>(x0); x < picture.width && x < x1; ++x) {
                    const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
                    const Rgb c = rgbOf(picture.at(x, y));
                    sum.r += w * c.r;
                    sum.g += w * c.g;
                    sum.b += w * c.b;
                    weight += w;
                }
            }
            if (weight > 0) put(left + ox, top + oy, {sum.r / weight, sum.g / weight, sum.b / weight});
        }
    }
    return icon;
}

void putLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An icon image as Windows keeps it below 256 pixels: a 32-bit bitmap
// (bottom row first, blue green red alpha) of twice the height, the second
// half being the all-clear AND mask.
std::vector<uint8_t> iconBitmap(const ScreenImage& image) {
    std::vector<uint8_t> out;
    const int mask_row_bytes = ((image.width + 31) / 32) * 4;
    putLittle(out, 40, 4);  // BITMAPINFOHEADER
    putLittle(out, static_cast<uint32_t>(image.width), 4);
    putLittle(out, static_cast<uint32_t>(image.height * 2), 4);
    putLittle(out, 1, 2);   // planes
    putLittle(out, 32, 2);  // bits a pixel
    putLittle(out, 0, 4);   // no compression
    putLittle(out, static_cast<uint32_t>(image.width * image.height * 4 + mask_row_bytes * image.height), 4);
    putLittle(out, 0, 4);
    putLittle(out, 0, 4);
    putLittle(out, 0, 4);
    putLittle(out, 0, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgb[static_cast<size_t>((y * image.width + x) * 3)];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(255);
        }
    }
    out.insert(out.end(), static_cast<size_t>(mask_row_bytes * image.height), 0);
    return out;
}

bool writeIco(const std::string& path, const Picture& picture, const std::vector<int>& sizes, std::string& error) {
    std::vector<std::vector<uint8_t>> images;
    for (int size : sizes) {
        const ScreenImage icon = drawIcon(picture, size);
        if (size < 256) {
            images.push_back(iconBitmap(icon));
        } else {
            // The 256-pixel image: a PNG with alpha, as Windows wants it.
            images.emplace_back();
            if (!encodePng(icon, images.back(), PngPixels::opaqueRgba, &error)) return false;
        }
    }
    std::vector<uint8_t> out;
    putLittle(out, 0, 2);  // ICONDIR
    putLittle(out, 1, 2);  // an icon, not a cursor
    putLittle(out, static_cast<uint32_t>(sizes.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const uint32_t side = sizes[i] >= 256 ? 0 : static_cast<uint32_t>(sizes[i]);  // 0 stands for 256
        putLittle(out, side, 1);
        putLittle(out, side, 1);
        putLittle(out, 0, 1);  // no palette
        putLittle(out, 0, 1);
        putLittle(out, 1, 2);   // planes
        putLittle(out, 32, 2);  // bits a pixel
        putLittle(out, static_cast<uint32_t>(images[i].size()), 4);
        putLittle(out, offset, 4);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images) out.insert(out.end(), image.begin(), image.end());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: make_icon DATA_FOLDER ICON.png [SIZE] | make_icon DATA_FOLDER ICON.ico [SIZE...]\n", stderr);
        return 2;
    }
    const std::string output = argv[2];
    const bool ico = endsWith(output, ".ico");
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*argv[i] == '\0' || *end != '\0' || size < 1 || size > 256) {
            std::fprintf(stderr, "make_icon: a size is 1 to 256 pixels, not '%s'\n", argv[i]);
            return 2;
        }
        sizes.push_back(static_cast<int>(size));
    }
    if (sizes.empty()) sizes = ico ? std::vector<int>{16, 24, 32, 48, 64, 256} : std::vector<int>{64};
    if (!ico && sizes.size() != 1) {
        std::fputs("make_icon: a PNG holds one size\n", stderr);
        return 2;
    }

    // The reader needs a machine; its host has no one at the keyboard: the
    // missing-data notice, which waits for a key, ends the run.
    SilentHost host(ProgramExit{1, "the logo picture cannot be read"});
    attachHost(host);
    resetGameRecords();
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    settings.dataPath = folder;  // a host path, as a player may type one
    try {
        readLogoPicture(&collectCell);
    } catch (const ProgramExit& exit) {
        std::fprintf(stderr, "make_icon: %s\n", exit.message.empty() ? "no logo picture" : exit.message.c_str());
        return 1;
    }
    const Picture picture = trimmedPicture();

    std::string error;
    const bool written =
        ico ? writeIco(output, picture, sizes, error) : writePng(output, drawIcon(picture, sizes[0]), &error);
    if (!written) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
