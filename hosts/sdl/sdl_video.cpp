// Opening and closing the window's picture: the renderer only where
// SDL_RENDER_DRIVER asks for one (sdl_renderer.h).
#include "hosts/sdl/sdl_video.h"

#include <stdexcept>

#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/graphics.h"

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

void SdlVideo::open(SDL_Window* window) {
    sdlWindow = window;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked != nullptr && *asked != '\0') {
        renderer = createRenderer(sdlWindow);
        if (renderer == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    trace("renderer");
}

void SdlVideo::close() {
    dropTextures();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    sdlWindow = nullptr;  // the window's own to close
}

std::string SdlVideo::rendererName() const {
    if (renderer == nullptr) return "window surface";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "?";
    return info.name;
}

void SdlVideo::dropTextures() {
    if (areaTexture != nullptr) SDL_DestroyTexture(areaTexture);
    areaTexture = nullptr;
    areaTextureWidth = areaTextureHeight = 0;
    presenter.forget();
}
