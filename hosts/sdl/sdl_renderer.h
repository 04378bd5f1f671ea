// The window's renderer: none by default (the screen is drawn into the
// window's own pixels), unless SDL_RENDER_DRIVER asks for one.
#pragma once

#include <SDL.h>

// The renderer SDL_RENDER_DRIVER names, or nullptr when it names none.
SDL_Renderer* createRenderer(SDL_Window* window);
