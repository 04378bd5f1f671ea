#include "hosts/sdl/sdl_playback.h"

#include "hosts/middle/playback_words.h"
#include "hosts/sdl/sdl_clock.h"

SdlPlaybackViewer::SdlPlaybackViewer(SdlHost& window) : window_(window) { window_.keysToPlayback(true); }

SdlPlaybackViewer::~SdlPlaybackViewer() { window_.keysToPlayback(false); }

void SdlPlaybackViewer::showAndWait(int) {
    window_.keyTestFoundNothing();
    steerByKeys();
}

// A delay of the game lasts a tone's few milliseconds: the keys pressed
// meanwhile steer the playback once it has passed.
void SdlPlaybackViewer::delay(int delay_ms) {
    window_.delay(delay_ms);
    steerByKeys();
}

double SdlPlaybackViewer::nowMs() { return steadyNowMs(); }

// The key by the character it types, as the playback keys' table has them:
// SDL's keycodes of the printable keys and Esc are their characters, and the
// keypad's + and - type + and -.
void SdlPlaybackViewer::steerByKeys() {
    for (const SDL_Keycode key : window_.takePlaybackKeys()) {
        switch (key) {
            case SDLK_KP_PLUS: viewerKey('+'); break;
            case SDLK_KP_MINUS: viewerKey('-'); break;
            default:
                if (key > 0 && key < 128) viewerKey(static_cast<int>(key));
                break;
        }
    }
}

// A playback looks like a game: the title tells the two apart.
void SdlPlaybackViewer::paceChanged(const PlaybackPace& pace) {
    SDL_SetWindowTitle(window_.sdlWindow(), ("Varnastelle - " + playbackStatusText(pace)).c_str());
}
