// The window's renderer: SDL's software renderer drawing into the window's
// own pixels, unless SDL_RENDER_DRIVER asks for another.
#pragma once

#include <SDL.h>

// software tells which of the two it is.
SDL_Renderer* createRenderer(SDL_Window* window, bool& software);

// The pixel format of the frame texture that the renderer copies fastest.
Uint32 framePixelFormat(SDL_Window* window, bool software);
