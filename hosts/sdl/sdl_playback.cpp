/*
 * Turns the window's key presses into playback controls for as long as the object lives: the
 * constructor routes them here, the destructor hands them back, and the steady clock gives the
 * viewer's time.
 */
#include "hosts/sdl/sdl_playback.h"

#include <chrono>

namespace {
double steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SdlPlaybackHost::SdlPlaybackHost(SdlHost& window, RecordingPlayer& player)
    : PacedPlayback(player, steadyMs()), window_(window) {
    window_.routeKeysTo(this);
}

SdlPlaybackHost::~SdlPlaybackHost() { window_.routeKeysTo(nullptr); }

double SdlPlaybackHost::viewerNowMs() { return steadyMs(); }

void SdlPlaybackHost::playbackKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE: control(PlaybackControl::pauseOrResume); break;
        case SDLK_PLUS:
        // SDL's key codes ignore Shift, so plus on a US layout arrives as the equals key.
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: control(PlaybackControl::faster); break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: control(PlaybackControl::slower); break;
        case SDLK_ESCAPE: control(PlaybackControl::stop); break;
        default: break;
    }
}
