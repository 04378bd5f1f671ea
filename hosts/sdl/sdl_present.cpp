// Presenting the machine's screen in the window: where it is drawn (the
// window's own pixels, or a renderer's texture when SDL_RENDER_DRIVER asks
// for one), the screen scaled crisply to the window's 4:3 area, only what
// changed, at most once per display refresh, with the colour marks over it
// when they are on.
#include <algorithm>
#include <array>
#include <cstring>

#include "hosts/middle/screen_layout.h"
#include "hosts/middle/screen_pacing.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/machine.h"

namespace {

bool isXrgb8888(Uint32 format) { return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888; }

}  // namespace

// By default the window's own pixels, which SDL keeps from one frame to the
// next: only the changed part of the window is drawn and sent to the
// display. The game presents a few frames a second at most, so a graphics
// card has nothing to speed up, and asking for one would load OpenGL (tens
// of megabytes, even to learn that it draws with the processor). With
// SDL_RENDER_DRIVER set, that renderer is used, as SDL lets it choose.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen == nullptr || *chosen == '\0') return nullptr;
    return SDL_CreateRenderer(window, -1, 0);
}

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
    if (areaTexture != nullptr) SDL_DestroyTexture(areaTexture);
    areaTexture = nullptr;
    areaTextureWidth = areaTextureHeight = 0;
    presentedPixels.clear();
}

namespace {

// The changed part of two pictures of width x height pixels of
// pixel_bytes each: the smallest rectangle holding every pixel that differs.
ScaleRect changedRect(const uint8_t* now, const uint8_t* before, int width, int height, int pixel_bytes) {
    const size_t row_bytes = static_cast<size_t>(width) * pixel_bytes;
    int first_row = 0, end_row = height;
    auto row_differs = [&](int y) {
        const size_t at = static_cast<size_t>(y) * row_bytes;
        return std::memcmp(now + at, before + at, row_bytes) != 0;
    };
    while (first_row < end_row && !row_differs(first_row)) ++first_row;
    if (first_row == end_row) return {};
    while (!row_differs(end_row - 1)) --end_row;
    // Across, in bytes: the first and last that differ in any of those rows.
    size_t first_byte = row_bytes, end_byte = 0;
    for (int y = first_row; y < end_row; ++y) {
        const uint8_t* a = now + static_cast<size_t>(y) * row_bytes;
        const uint8_t* b = before + static_cast<size_t>(y) * row_bytes;
        size_t i = 0;
        while (i < first_byte && a[i] == b[i]) ++i;
        first_byte = std::min(first_byte, i);
        size_t e = row_bytes;
        while (e > end_byte && a[e - 1] == b[e - 1]) --e;
        end_byte = std::max(end_byte, e);
    }
    const int first_x = static_cast<int>(first_byte) / pixel_bytes;
    const int end_x = static_cast<int>((end_byte + pixel_bytes - 1) / pixel_bytes);
    return {first_x, first_row, end_x - first_x, end_row - first_row};
}

// The smallest rectangle holding both.
ScaleRect unite(const ScaleRect& a, const ScaleRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

Uint32 mappedInk(const SDL_PixelFormat* format, uint8_t ink) {
    const uint32_t rgb = vgaPalette()[ink & 15];
    return SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
}

}  // namespace

// The text screen as renderScreen draws it, with or without the cursor:
// each kept until the console changes, so that a blink draws nothing anew.
const ScreenImage& SdlHost::textImage(bool show_cursor) {
    TextImage& cached = textImages[show_cursor ? 1 : 0];
    if (!cached.valid || cached.revision != screenRevision()) {
        renderScreen(cached.image, show_cursor);
        cached.revision = screenRevision();
        cached.valid = true;
    }
    return cached.image;
}

// Graphics (640x480) and text mode (640x400, as a VGA stretches it) fill the
// same 4:3 area of the window, centred, between black bars. The window's
// size is read afresh each time: a change of it (a resize, full screen and
// back) draws everything anew.
bool SdlHost::present(bool show_cursor, bool always) {
    // Graphics mode is compared as the framebuffer's colour numbers, text
    // mode as renderScreen draws the console.
    const bool graphics = inGraphicsMode();
    const uint8_t* picture = nullptr;
    int width = screenWidth, height = screenHeight, pixel_bytes = 1;
    if (graphics) {
        picture = framebufferPixels();
    } else {
        const ScreenImage& text = textImage(show_cursor);
        picture = text.rgb.data();
        width = text.width;
        height = text.height;
        pixel_bytes = 3;
    }
    const size_t bytes = static_cast<size_t>(width) * height * pixel_bytes;
    // The colour marks go over the graphics screen (sdl_colour_aid.h).
    const bool marks = graphics && colourAid.on();

    // Where it goes, and how big that is now.
    SDL_Surface* surface = nullptr;
    int output_w = 0, output_h = 0;
    if (renderer != nullptr) {
        if (SDL_GetRendererOutputSize(renderer, &output_w, &output_h) != 0) return false;
    } else {
        surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) return false;
        output_w = surface->w;
        output_h = surface->h;
    }
    if (output_w <= 0 || output_h <= 0) return false;
    // The largest 4:3 area, centred, and the whole factors: the rule the
    // page follows too.
    const ScreenLayout layout = layoutScreen(output_w, output_h, width, height);
    const SDL_Rect area{layout.areaX, layout.areaY, layout.areaWidth, layout.areaHeight};
    const int factor_x = layout.enlargedWidth / width, factor_y = layout.enlargedHeight / height;

    const bool same_place =
        surface == presentedSurface && output_w == presentedOutputWidth && output_h == presentedOutputHeight;
    const bool comparable = same_place && presentedGraphics == graphics && presentedPixels.size() == bytes &&
                            sourceWidth == width && sourceHeight == height;
    // Marks on show that are to go: the whole picture anew.
    const bool whole = always || !comparable || (!marks && colourAid.marksOnShow());
    ScaleRect changed{0, 0, width, height};
    if (!whole) {
        // What changed of the pixels, and where marks came or went.
        changed = changedRect(picture, presentedPixels.data(), width, height, pixel_bytes);
        if (marks) changed = unite(changed, colourAid.changedSinceShown());
        if (changed.empty()) return false;
    }
    presentedPixels.resize(bytes);
    for (int y = changed.y; y < changed.y + changed.h; ++y) {
        const size_t at = (static_cast<size_t>(y) * width + changed.x) * pixel_bytes;
        std::memcpy(presentedPixels.data() + at, picture + at, static_cast<size_t>(changed.w) * pixel_bytes);
    }
    presentedGraphics = graphics;
    presentedSurface = surface;
    presentedOutputWidth = output_w;
    presentedOutputHeight = output_h;

    // The changed pixels as 0x00RRGGBB, the scaler's input.
    sourceWidth = width;
    sourceHeight = height;
    source.resize(static_cast<size_t>(width) * height);
    const auto& palette = vgaPalette();
    for (int y = changed.y; y < changed.y + changed.h; ++y) {
        uint32_t* to = source.data() + static_cast<size_t>(y) * width;
        const uint8_t* from = picture + static_cast<size_t>(y) * width * pixel_bytes;
        if (graphics) {
            for (int x = changed.x; x < changed.x + changed.w; ++x) to[x] = palette[from[x] & 15];
        } else {
            for (int x = changed.x; x < changed.x + changed.w; ++x) {
                const uint8_t* rgb = from + x * 3;
                to[x] = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]};
            }
        }
    }

    if (!scaler.configuredFor(width, height, area.w, area.h, factor_x, factor_y)) {
        scaler.configure(width, height, area.w, area.h, factor_x, factor_y);
    }
    const ScaleRect drawn = whole ? ScaleRect{0, 0, area.w, area.h} : scaler.areaCovering(changed);
    if (drawn.empty()) return false;
    const bool ok = renderer != nullptr ? presentThroughRenderer(area, drawn, marks)
                                        : presentIntoWindow(surface, area, drawn, whole, marks);
    colourAid.shown(ok && marks);
    if (ok && framesShown++ == 0) trace("first-frame");
    return ok;
}

// drawn (in the area's pixels) scaled into memory of the given format.
void SdlHost::scaleInto(const ScaleRect& drawn, Uint32 format, void* pixels, int pitch) {
    if (isXrgb8888(format)) {
        scaler.scale(source.data(), sourceWidth, drawn, static_cast<uint32_t*>(pixels), pitch / 4);
        return;
    }
    scratch.resize(static_cast<size_t>(drawn.w) * drawn.h);
    scaler.scale(source.data(), sourceWidth, drawn, scratch.data(), drawn.w);
    SDL_ConvertPixels(drawn.w, drawn.h, SDL_PIXELFORMAT_RGB888, scratch.data(), drawn.w * 4, format, pixels, pitch);
}

// The colour marks standing, in the window's pixels, the parts of them
// inside clip.
const std::vector<WindowMark>& SdlHost::marksIn(const SDL_Rect& area, const ScaleRect& clip) {
    placeMarks(colourAid.marks(), {area.x, area.y, area.w, area.h}, clip, placedMarks);
    return placedMarks;
}

bool SdlHost::presentIntoWindow(SDL_Surface* surface, const SDL_Rect& area, const ScaleRect& drawn, bool whole,
                                bool marks) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (whole) {
        // Black bars beside or above and below the area.
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        const SDL_Rect bars[4] = {{0, 0, surface->w, area.y},
                                  {0, area.y + area.h, surface->w, surface->h - area.y - area.h},
                                  {0, area.y, area.x, area.h},
                                  {area.x + area.w, area.y, surface->w - area.x - area.w, area.h}};
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
        }
    }
    const int bytes_per_pixel = surface->format->BytesPerPixel;
    auto* at = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(area.y + drawn.y) * surface->pitch +
               static_cast<ptrdiff_t>(area.x + drawn.x) * bytes_per_pixel;

    scaleInto(drawn, surface->format->format, at, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect rect{area.x + drawn.x, area.y + drawn.y, drawn.w, drawn.h};
    if (marks) {
        // Over the part just drawn, which the scaler has wiped of marks:
        // the marks' parts in it, the ones outside stand as they were.
        for (const WindowMark& mark : marksIn(area, {rect.x, rect.y, rect.w, rect.h})) {
            const SDL_Rect box{mark.rect.x, mark.rect.y, mark.rect.w, mark.rect.h};
            SDL_FillRect(surface, &box, mappedInk(surface->format, mark.ink));
        }
    }
    if (whole) return SDL_UpdateWindowSurface(window) == 0;
    return SDL_UpdateWindowSurfaceRects(window, &rect, 1) == 0;
}

// A renderer keeps a texture of the area's size; the changed part is
// scaled into it, and the whole is copied to the window at each frame (a
// renderer's window pixels do not last from one frame to the next).
bool SdlHost::presentThroughRenderer(const SDL_Rect& area, ScaleRect drawn, bool marks) {
    if (areaTexture == nullptr || areaTextureWidth != area.w || areaTextureHeight != area.h) {
        if (areaTexture != nullptr) SDL_DestroyTexture(areaTexture);
        areaTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
        areaTextureWidth = area.w;
        areaTextureHeight = area.h;
        if (areaTexture == nullptr) {
            presentedPixels.clear();
            return false;
        }
        SDL_SetTextureScaleMode(areaTexture, SDL_ScaleModeNearest);
        drawn = {0, 0, area.w, area.h};  // a new texture holds nothing yet
    }
    const SDL_Rect rect{drawn.x, drawn.y, drawn.w, drawn.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(areaTexture, &rect, &pixels, &pitch) != 0) return false;
    scaleInto(drawn, SDL_PIXELFORMAT_RGB888, pixels, pitch);
    SDL_UnlockTexture(areaTexture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, areaTexture, nullptr, &area);
    if (marks) {
        // Over the whole copy, every frame: the texture holds no marks.
        for (const uint8_t ink : {uint8_t{0}, uint8_t{15}}) {
            markBoxes.clear();
            for (const WindowMark& mark : marksIn(area, {area.x, area.y, area.w, area.h})) {
                if (mark.ink == ink) markBoxes.push_back({mark.rect.x, mark.rect.y, mark.rect.w, mark.rect.h});
            }
            if (markBoxes.empty()) continue;
            const uint32_t rgb = vgaPalette()[ink];
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                   static_cast<Uint8>(rgb), 255);
            SDL_RenderFillRects(renderer, markBoxes.data(), static_cast<int>(markBoxes.size()));
        }
    }
    SDL_RenderPresent(renderer);
    return true;
}
