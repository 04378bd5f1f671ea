// The window host: the machine's screen in an SDL window, the keyboard and
// the gamepads from SDL's events, the speaker through SDL audio, the real
// clock. It implements the machine's calls by asking its parts: the window
// (sdl_window.h), its events (sdl_events.h), the pads (sdl_pads.h), the
// clock (sdl_clock.h), the speaker (sdl_audio.h), and the presenting of the
// screen (sdl_present.cpp).
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/middle/screen_pacing.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_clock.h"
#include "hosts/sdl/sdl_colour_aid.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_pads.h"
#include "hosts/sdl/sdl_scale.h"
#include "hosts/sdl/sdl_window.h"
#include "machine/host.h"
#include "machine/screen_image.h"

class SdlHost : public Host, private SdlEventSink {
public:
    // Opens the window (and the audio device, if there is one); throws
    // std::runtime_error when no window can be had.
    explicit SdlHost(const WindowOptions& options);
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;
    ~SdlHost() override;

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    // A run-time error's message, in a box over the window.
    void showError(const std::string& message);

    // The game's own end: the text screen's rows go to standard output, as
    // they stayed on a DOS screen, and the window shows the last screen for
    // a moment (a key or closing it ends that at once).
    void farewell();

    // The screen into the window now: the picture is converted, copied and
    // presented; only its changed rows unless always. False when nothing
    // was presented (no change, or no texture). Public for the benchmark.
    bool present(bool show_cursor, bool always);
    // While set, key presses go there instead of the keyboard buffer (the
    // window's own keys, Alt+Enter and Print Screen, still work).
    void routeKeysTo(PlaybackKeys* keys) { events.routeKeysTo(keys); }

    // What the screen is drawn with: "window surface" (the window's own
    // pixels), or SDL's name of the renderer SDL_RENDER_DRIVER chose.
    std::string rendererName() const;
    SDL_Window* sdlWindow() const { return window; }

private:
    using Clock = std::chrono::steady_clock;

    // What the events ask (SdlEventSink).
    void windowClosed() override;
    void redrawAll() override { pacing.redrawAll(); }
    void displayChanged() override { readRefreshRate(); }
    void texturesLost() override;
    void keyArrived() override;
    void windowKey(KeyAction::Kind kind) override;

    // The steady clock in the milliseconds the pacing of frames counts in.
    static double msOf(Clock::time_point time) {
        return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
    }
    // What every wait of the game's does first: the window's size after a
    // switch, a frame when due, the sound device once a frame is shown.
    void keepUp(Clock::time_point now);
    void openSpeaker();
    bool presentIfDue(Clock::time_point now);  // true when a frame went to the window
    int msUntilScreenChange(Clock::time_point now) const;
    void dropTextures();
    void readRefreshRate();

    // The window first: it is closed, and SDL stopped, after all the rest.
    SdlWindow screenWindow;
    SDL_Window* window = nullptr;        // screenWindow's, as the presenting code draws in it
    SDL_Renderer* renderer = nullptr;    // only when SDL_RENDER_DRIVER asks for one
    SDL_Texture* areaTexture = nullptr;  // the renderer's copy of the 4:3 area
    int areaTextureWidth = 0, areaTextureHeight = 0;

    // The picture in the window: graphics mode's colour numbers, or text
    // mode's RGB bytes as renderScreen made them, and where it went.
    std::vector<uint8_t> presentedPixels;
    bool presentedGraphics = false;
    unsigned long framesShown = 0;
    SDL_Surface* presentedSurface = nullptr;
    int presentedOutputWidth = 0, presentedOutputHeight = 0;
    // The same picture as 0x00RRGGBB, scaled from.
    std::vector<uint32_t> source;
    int sourceWidth = 0, sourceHeight = 0;
    SharpScaler scaler;
    std::vector<uint32_t> scratch;  // for a window of another pixel format

    struct TextImage {
        ScreenImage image;
        unsigned long revision = 0;
        bool valid = false;
    };
    std::array<TextImage, 2> textImages;  // without and with the cursor
    const ScreenImage& textImage(bool show_cursor);
    void scaleInto(const ScaleRect& drawn, Uint32 format, void* pixels, int pitch);
    bool presentIntoWindow(SDL_Surface* surface, const SDL_Rect& area, const ScaleRect& drawn, bool whole, bool marks);
    bool presentThroughRenderer(const SDL_Rect& area, ScaleRect drawn, bool marks);
    const std::vector<WindowMark>& marksIn(const SDL_Rect& area, const ScaleRect& clip);
    std::vector<WindowMark> placedMarks;
    std::vector<SDL_Rect> markBoxes;

    ScreenPacing pacing;  // at most one frame per display refresh

    SdlPads pads;
    SdlEvents events{screenWindow.xConnection(), pads, *this};
    LocalClock clock;
    SdlSpeaker speakerDevice;
    SdlColourAid colourAid;
};
