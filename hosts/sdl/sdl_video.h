// The window's picture: what the frames are drawn with (the
// window's own pixels, or a renderer's texture when SDL_RENDER_DRIVER asks
// for one), the crisp scaler to the window's 4:3 area, and the frames of
// the machine's screen as the middle end gives them (frame_presenter.h).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "hosts/middle/frame_presenter.h"
#include "hosts/sdl/sdl_colour_aid.h"
#include "hosts/middle/sharp_scaler.h"

class SdlVideo {
public:
    SdlVideo() = default;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    ~SdlVideo() { close(); }

    // Draws in the window SdlWindow opened, with the renderer
    // SDL_RENDER_DRIVER names, if any; throws std::runtime_error when that
    // renderer cannot be had.
    void open(SDL_Window* window);
    // The renderer and its texture closed, before the window is.
    void close();

    SDL_Window* window() const { return sdlWindow; }
    // What the screen is drawn with: "window surface" (the window's own
    // pixels), or SDL's name of the renderer SDL_RENDER_DRIVER chose.
    std::string rendererName() const;

    // The screen into the window now, the colour marks over it when
    // colour_marks and in graphics mode: only what changed unless always.
    // False when nothing was presented (no change, or no place to draw).
    bool present(bool show_cursor, bool always, bool colour_marks);
    // The renderer's textures are lost (SDL said so): made anew, and the
    // next frame drawn whole.
    void dropTextures();
    unsigned long framesShown() const { return shownFrames; }

private:
    void scaleInto(const ScaleRect& drawn, Uint32 format, void* pixels, int pitch);
    bool presentIntoWindow(SDL_Surface* surface, const SDL_Rect& area, const ScaleRect& drawn, bool whole,
                           bool marks);
    bool presentThroughRenderer(const SDL_Rect& area, ScaleRect drawn, bool marks);
    bool makeAreaTexture(const SDL_Rect& area);
    void fillMarks(const SDL_Rect& area);
    const std::vector<WindowMark>& marksIn(const SDL_Rect& area, const ScaleRect& clip);

    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;    // only when SDL_RENDER_DRIVER asks for one
    SDL_Texture* areaTexture = nullptr;  // the renderer's copy of the 4:3 area
    int areaTextureWidth = 0, areaTextureHeight = 0;

    FramePresenter presenter;
    const FramePresenter::Frame* frame = nullptr;  // the one being presented
    // Where the frame on show went: a new surface or size draws all anew.
    SDL_Surface* presentedSurface = nullptr;
    int presentedOutputWidth = 0, presentedOutputHeight = 0;
    unsigned long shownFrames = 0;

    SharpScaler scaler;
    std::vector<uint32_t> scratch;  // for a window of another pixel format
    std::vector<WindowMark> placedMarks;
    std::vector<SDL_Rect> markBoxes;
};
