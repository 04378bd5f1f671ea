// Presenting the machine's screen in the window: the frame the middle end
// gives (hosts/middle/frame_presenter.h) scaled crisply to the window's 4:3
// area, into the window's own pixels or a renderer's texture, between black
// bars, with the colour marks over it when they are on. Only the part that
// changed is drawn and sent to the display.
#include <cstring>

#include "hosts/middle/screen_layout.h"
#include "hosts/sdl/sdl_trace.h"
#include "hosts/sdl/sdl_video.h"
#include "machine/graphics.h"
#include "machine/screen_image.h"

namespace {

bool isXrgb8888(Uint32 format) { return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888; }

Uint32 mappedInk(const SDL_PixelFormat* format, uint8_t ink) {
    const uint32_t rgb = vgaPalette()[ink & 15];
    return SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
}

}  // namespace

// Graphics (640x480) and text mode (640x400, as a VGA stretches it) fill the
// same 4:3 area of the window, centred, between black bars. The window's
// size is read afresh each time: a change of it (a resize, full screen and
// back) draws everything anew.
bool SdlVideo::present(bool show_cursor, bool always, bool colour_marks) {
    // Where it goes, and how big that is now.
    SDL_Surface* surface = nullptr;
    int output_w = 0, output_h = 0;
    if (renderer != nullptr) {
        if (SDL_GetRendererOutputSize(renderer, &output_w, &output_h) != 0) return false;
    } else {
        surface = SDL_GetWindowSurface(sdlWindow);
        if (surface == nullptr) return false;
        output_w = surface->w;
        output_h = surface->h;
    }
    if (output_w <= 0 || output_h <= 0) return false;
    const bool same_place =
        surface == presentedSurface && output_w == presentedOutputWidth && output_h == presentedOutputHeight;
    // The colour marks go over the graphics screen (sdl_colour_aid.h).
    const bool marks = colour_marks && inGraphicsMode();
    const FramePresenter::Frame& next = presenter.next(show_cursor, always || !same_place, marks);
    if (next.unchanged()) return false;
    frame = &next;
    presentedSurface = surface;
    presentedOutputWidth = output_w;
    presentedOutputHeight = output_h;

    // The largest 4:3 area, centred, and the whole factors: the rule the
    // page follows too.
    const ScreenLayout layout = layoutScreen(output_w, output_h, next.width, next.height);
    const SDL_Rect area{layout.areaX, layout.areaY, layout.areaWidth, layout.areaHeight};
    const int factor_x = layout.enlargedWidth / next.width, factor_y = layout.enlargedHeight / next.height;
    if (!scaler.configuredFor(next.width, next.height, area.w, area.h, factor_x, factor_y)) {
        scaler.configure(next.width, next.height, area.w, area.h, factor_x, factor_y);
    }
    // What changed of the pixels, and where marks came or went.
    const ScaleRect drawn = next.whole ? ScaleRect{0, 0, area.w, area.h}
                                       : scaler.areaCovering(uniteRects(next.changed, next.marksChanged));
    const bool ok = !drawn.empty() && (renderer != nullptr ? presentThroughRenderer(area, drawn, marks)
                                                           : presentIntoWindow(surface, area, drawn, next.whole, marks));
    if (!ok) presenter.forget();  // whatever reached the window, the next frame mends it
    if (ok && shownFrames++ == 0) trace("first-frame");
    return ok;
}

// drawn (in the area's pixels) scaled into memory of the given format.
void SdlVideo::scaleInto(const ScaleRect& drawn, Uint32 format, void* pixels, int pitch) {
    if (isXrgb8888(format)) {
        scaler.scale(frame->rgb, frame->width, drawn, static_cast<uint32_t*>(pixels), pitch / 4);
        return;
    }
    scratch.resize(static_cast<size_t>(drawn.w) * drawn.h);
    scaler.scale(frame->rgb, frame->width, drawn, scratch.data(), drawn.w);
    SDL_ConvertPixels(drawn.w, drawn.h, SDL_PIXELFORMAT_RGB888, scratch.data(), drawn.w * 4, format, pixels, pitch);
}

// The colour marks standing, in the window's pixels, the parts of them
// inside clip.
const std::vector<WindowMark>& SdlVideo::marksIn(const SDL_Rect& area, const ScaleRect& clip) {
    placeMarks(presenter.marks(), {area.x, area.y, area.w, area.h}, clip, placedMarks);
    return placedMarks;
}

bool SdlVideo::presentIntoWindow(SDL_Surface* surface, const SDL_Rect& area, const ScaleRect& drawn, bool whole,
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
    if (whole) return SDL_UpdateWindowSurface(sdlWindow) == 0;
    return SDL_UpdateWindowSurfaceRects(sdlWindow, &rect, 1) == 0;
}

// A texture of the area's size; false when none can be had.
bool SdlVideo::makeAreaTexture(const SDL_Rect& area) {
    if (areaTexture != nullptr) SDL_DestroyTexture(areaTexture);
    areaTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
    areaTextureWidth = area.w;
    areaTextureHeight = area.h;
    if (areaTexture == nullptr) return false;
    SDL_SetTextureScaleMode(areaTexture, SDL_ScaleModeNearest);
    return true;
}

// A renderer keeps a texture of the area's size; the changed part is
// scaled into it, and the whole is copied to the window at each frame (a
// renderer's window pixels do not last from one frame to the next).
bool SdlVideo::presentThroughRenderer(const SDL_Rect& area, ScaleRect drawn, bool marks) {
    if (areaTexture == nullptr || areaTextureWidth != area.w || areaTextureHeight != area.h) {
        if (!makeAreaTexture(area)) return false;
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
    if (marks) fillMarks(area);
    SDL_RenderPresent(renderer);
    return true;
}

// The marks over the whole copy, every frame: the texture holds none.
void SdlVideo::fillMarks(const SDL_Rect& area) {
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
