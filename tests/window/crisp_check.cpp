// crisp_check FILE WIDTH HEIGHT: whether a shot of the window (raw 8-bit
// RGB, as `convert SHOT rgb:FILE` writes it) shows the screen crisply. The
// screen draws the 16 colours only; scaled crisply, a window pixel of
// another colour is a blend of two screen pixels that meet inside it, and
// lies on a window row or column where two rows or columns of the screen
// meet, never two such lines together. So each such pixel has pixels of
// the 16 on both sides across, or on both sides down, or (where a blended
// row and column cross) on all four corners. Prints the number of blended
// pixels, or the first pixel that is blurred, and exits 1 then.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::array<unsigned, 16> palette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: crisp_check FILE WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr || width <= 0 || height <= 0) {
        std::fprintf(stderr, "crisp_check: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    const size_t got = std::fread(rgb.data(), 1, rgb.size(), file);
    std::fclose(file);
    if (got != rgb.size()) {
        std::fprintf(stderr, "crisp_check: %s holds %zu bytes, not %zu\n", argv[1], got, rgb.size());
        return 2;
    }
    // Off the picture counts as one of the 16.
    std::vector<char> blended(static_cast<size_t>(width) * height);
    long count = 0;
    for (size_t i = 0; i < blended.size(); ++i) {
        const unsigned colour = unsigned{rgb[i * 3]} << 16 | unsigned{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
        bool ours = false;
        for (unsigned p : palette) ours = ours || p == colour;
        blended[i] = !ours;
        count += !ours;
    }
    auto off = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && blended[static_cast<size_t>(y) * width + x] != 0;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!off(x, y)) continue;
            const bool across = !off(x - 1, y) && !off(x + 1, y);
            const bool down = !off(x, y - 1) && !off(x, y + 1);
            const bool corners = !off(x - 1, y - 1) && !off(x + 1, y - 1) && !off(x - 1, y + 1) && !off(x + 1, y + 1);
            if (!across && !down && !corners) {
                std::printf("blurred at (%d, %d)\n", x, y);
                return 1;
            }
        }
    }
    std::printf("crisp, %ld blended pixels\n", count);
    return 0;
}
