// Presenting the machine's screen in the window: the choice of renderer,
// the conversion of the screen's pixels, and the frame shown at most once
// per display refresh.
#include <algorithm>
#include <array>
#include <cstring>

#include "hosts/common/screen_pacing.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_renderer.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/machine.h"

namespace {

int softwareRenderDriver() {
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name != nullptr &&
            std::string_view(info.name) == "software") {
            return index;
        }
    }
    return -1;
}

}  // namespace

// SDL's software renderer, drawing straight into the window's own pixels.
// The game presents a few frames a second at most, so a graphics card has
// nothing to speed up, and asking for one would load OpenGL (tens of
// megabytes) and, under X, make SDL swap the window for a new one.
// SDL_RENDER_DRIVER still chooses another, as SDL lets it.
SDL_Renderer* createRenderer(SDL_Window* window, bool& software) {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen != nullptr && *chosen != '\0') {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        SDL_RendererInfo info{};
        software = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
                   (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        return renderer;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software = true;
    return SDL_CreateRenderer(window, softwareRenderDriver(), 0);
}

// The frame texture's format: the window's own where SDL's software
// renderer copies into it (a copy between equal formats is the fast one),
// else 32-bit RGB, which every renderer takes as it stands.
Uint32 framePixelFormat(SDL_Window* window, bool software) {
    const Uint32 window_format = SDL_GetWindowPixelFormat(window);
    if (software && SDL_BYTESPERPIXEL(window_format) == 4 && !SDL_ISPIXELFORMAT_ALPHA(window_format) &&
        !SDL_ISPIXELFORMAT_INDEXED(window_format)) {
        return window_format;
    }
    return SDL_PIXELFORMAT_RGB888;
}

namespace {

// Rows first_row .. end_row-1 of the screen's RGB bytes into a texture of
// that format (pixels: the first of those rows).
void convertFrame(const ScreenImage& image, int first_row, int end_row, Uint32 format, void* pixels, int pitch) {
    const uint8_t* from = image.rgb.data() + static_cast<ptrdiff_t>(first_row) * image.width * 3;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        for (int y = first_row; y < end_row; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) +
                                                  static_cast<ptrdiff_t>(y - first_row) * pitch);
            for (int x = 0; x < image.width; ++x, from += 3) {
                row[x] = 0xFF000000u | Uint32{from[0]} << 16 | Uint32{from[1]} << 8 | Uint32{from[2]};
            }
        }
        return;
    }
    SDL_ConvertPixels(image.width, end_row - first_row, SDL_PIXELFORMAT_RGB24, from, image.width * 3, format, pixels,
                      pitch);
}

// Rows first_row .. end_row-1 of the framebuffer's colour numbers into a
// texture of that format, through the palette; scratch holds RGB bytes on
// the way for formats other than 32-bit RGB.
void convertColourNumbers(const uint8_t* colours, int first_row, int end_row, Uint32 format, void* pixels, int pitch,
                          ScreenImage& scratch) {
    const auto& palette = vgaPalette();
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        std::array<Uint32, 16> lookup{};
        for (size_t i = 0; i < lookup.size(); ++i) lookup[i] = 0xFF000000u | palette[i];
        for (int y = first_row; y < end_row; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) +
                                                  static_cast<ptrdiff_t>(y - first_row) * pitch);
            const uint8_t* from = colours + static_cast<ptrdiff_t>(y) * screenWidth;
            for (int x = 0; x < screenWidth; ++x) row[x] = lookup[from[x] & 15];
        }
        return;
    }
    scratch.rgb.resize(static_cast<size_t>(screenWidth) * screenHeight * 3);
    for (int y = first_row; y < end_row; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const uint32_t rgb = palette[colours[y * screenWidth + x] & 15];
            uint8_t* to = scratch.rgb.data() + (static_cast<size_t>(y) * screenWidth + x) * 3;
            to[0] = static_cast<uint8_t>(rgb >> 16);
            to[1] = static_cast<uint8_t>(rgb >> 8);
            to[2] = static_cast<uint8_t>(rgb);
        }
    }
    convertFrame(scratch, first_row, end_row, format, pixels, pitch);
}

}  // namespace

// ---- presenting ----

// Milliseconds until the picture in the window has to change: a frame that
// waits for the next display refresh, or the cursor's next blink.
int SdlHost::msUntilScreenChange(Clock::time_point now) const {
    return pacing.msUntilChange(currentScreenState(), msOf(now), 100);
}

// A changed screen is shown at the next display refresh, not more often.
bool SdlHost::presentIfDue(Clock::time_point now) {
    const ScreenState screen = currentScreenState();
    if (!pacing.frameDue(screen, msOf(now))) return false;
    const ScreenPacing::Frame due = pacing.startFrame(screen, msOf(now));
    return present(due.cursor, due.whole);
}

void SdlHost::dropTextures() {
    if (frame != nullptr) SDL_DestroyTexture(frame);
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    frame = scaled = nullptr;
    presentedPixels.clear();
    frameWidth = frameHeight = scaledWidth = scaledHeight = 0;
}

// Graphics (640x480) and text mode (640x400, as a VGA stretches it) fill the
// same 4:3 area of the window, centred. Crisp at any size: the screen is
// first enlarged by whole factors with nearest-neighbour, then smoothed to
// the area's exact size.
bool SdlHost::present(bool show_cursor, bool always) {
    // Graphics mode is taken from the framebuffer's colour numbers as they
    // stand; text mode as renderScreen draws the console.
    const bool graphics = inGraphicsMode();
    const uint8_t* source = nullptr;
    size_t row_bytes = 0;
    if (graphics) {
        image.width = screenWidth;
        image.height = screenHeight;
        source = framebufferPixels();
        row_bytes = screenWidth;
    } else {
        renderScreen(image, show_cursor);
        source = image.rgb.data();
        row_bytes = static_cast<size_t>(image.width) * 3;
    }
    const size_t bytes = row_bytes * static_cast<size_t>(image.height);
    // The colour marks go over the whole picture: a frame that carries them
    // is drawn whole, also when only they changed.
    const bool marks = graphics && colourAid.on();
    if (marks && colourAid.marksChanged()) always = true;

    // The play screen is drawn afresh at every tick, mostly as it was: a
    // picture equal to the one in the window is not sent again, and of one
    // that changed only the rows from the first to the last changed one
    // are converted (and, where the renderer draws into the window's own
    // pixels, copied).
    int first_row = 0, end_row = image.height;
    const bool comparable = frame != nullptr && image.width == frameWidth && image.height == frameHeight &&
                            presentedGraphics == graphics && presentedPixels.size() == bytes;
    if (!always && comparable) {
        auto row_differs = [&](int y) {
            const size_t at = static_cast<size_t>(y) * row_bytes;
            return std::memcmp(source + at, presentedPixels.data() + at, row_bytes) != 0;
        };
        while (first_row < end_row && !row_differs(first_row)) ++first_row;
        if (first_row == end_row) return false;
        while (!row_differs(end_row - 1)) --end_row;
    }
    if (!comparable) {
        first_row = 0;
        end_row = image.height;
    }
    presentedPixels.resize(bytes);
    std::memcpy(presentedPixels.data() + static_cast<size_t>(first_row) * row_bytes,
                source + static_cast<size_t>(first_row) * row_bytes,
                static_cast<size_t>(end_row - first_row) * row_bytes);
    presentedGraphics = graphics;

    if (frame == nullptr || frameWidth != image.width || frameHeight != image.height) {
        if (frame != nullptr) SDL_DestroyTexture(frame);
        frame = SDL_CreateTexture(renderer, frameFormat, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
        if (frame == nullptr) return false;
        SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
        frameWidth = image.width;
        frameHeight = image.height;
    }
    const SDL_Rect rows{0, first_row, image.width, end_row - first_row};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame, &rows, &pixels, &pitch) != 0) return false;
    if (graphics) {
        convertColourNumbers(source, first_row, end_row, frameFormat, pixels, pitch, image);
    } else {
        convertFrame(image, first_row, end_row, frameFormat, pixels, pitch);
    }
    SDL_UnlockTexture(frame);

    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
    SDL_Rect area{0, 0, output_w, output_h};
    if (output_w * 3 >= output_h * 4) {
        area.w = output_h * 4 / 3;
    } else {
        area.h = output_w * 3 / 4;
    }
    area.x = (output_w - area.w) / 2;
    area.y = (output_h - area.h) / 2;

    int factor_x = std::max(1, area.w / image.width);
    int factor_y = std::max(1, area.h / image.height);
    if (image.height == screenHeight) factor_x = factor_y = std::min(factor_x, factor_y);  // square pixels
    const int target_w = image.width * factor_x;
    const int target_h = image.height * factor_y;

    // When the whole factors fill the area exactly (a 2x window), one
    // nearest-neighbour copy is all it takes.
    const bool exact = target_w == area.w && target_h == area.h;
    // SDL's software renderer keeps the window's pixels from one frame to
    // the next: there only the changed rows are copied.
    if (exact && softwareRenderer && !marks && (first_row > 0 || end_row < image.height)) {
        const SDL_Rect to{area.x, area.y + first_row * factor_y, area.w, rows.h * factor_y};
        SDL_RenderCopy(renderer, frame, &rows, &to);
        SDL_RenderPresent(renderer);
        return true;
    }
    bool through_target = !exact && SDL_RenderTargetSupported(renderer) == SDL_TRUE;
    if (through_target && (scaled == nullptr || scaledWidth != target_w || scaledHeight != target_h)) {
        if (scaled != nullptr) SDL_DestroyTexture(scaled);
        scaled = SDL_CreateTexture(renderer, frameFormat, SDL_TEXTUREACCESS_TARGET, target_w, target_h);
        scaledWidth = target_w;
        scaledHeight = target_h;
        if (scaled != nullptr) SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
    }
    through_target = through_target && scaled != nullptr && SDL_SetRenderTarget(renderer, scaled) == 0;
    if (through_target) {
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, through_target ? scaled : frame, nullptr, &area);
    if (marks) colourAid.draw(renderer, area);
    SDL_RenderPresent(renderer);
    return true;
}
