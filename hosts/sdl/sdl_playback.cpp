#include "hosts/sdl/sdl_playback.h"

#include <chrono>

SdlPlaybackViewer::SdlPlaybackViewer(SdlHost& window) : window_(window) { window_.routeKeysTo(this); }

SdlPlaybackViewer::~SdlPlaybackViewer() { window_.routeKeysTo(nullptr); }

double SdlPlaybackViewer::nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The key by the character it types, as the playback keys' table has them:
// SDL's keycodes of the printable keys and Esc are their characters, and the
// keypad's + and - type + and -.
void SdlPlaybackViewer::playbackKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_KP_PLUS: viewerKey('+'); break;
        case SDLK_KP_MINUS: viewerKey('-'); break;
        default:
            if (key > 0 && key < 128) viewerKey(static_cast<int>(key));
            break;
    }
}
