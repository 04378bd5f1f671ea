// The window host: the machine's screen in an SDL window, the keyboard from
// SDL's key events, the speaker through SDL audio, the real clock.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/middle/screen_pacing.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_colour_aid.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_keymap.h"
#include "hosts/sdl/sdl_scale.h"
#include "machine/host.h"
#include "machine/screen_image.h"

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;           // window size in multiples of 640x480; 0: 2 when the desktop has room, else 1
    bool colourAid = false;  // the colour marks on from the start (else as the settings file says)
};

// Where the keyboard goes while a recording plays: to the playback's own
// controls, never to the game.
class PlaybackKeys {
public:
    virtual ~PlaybackKeys() = default;
    virtual void playbackKey(SDL_Keycode key) = 0;
};

class SdlHost : public Host {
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
    void routeKeysTo(PlaybackKeys* keys) { playbackKeys = keys; }

    // What the screen is drawn with: "window surface" (the window's own
    // pixels), or SDL's name of the renderer SDL_RENDER_DRIVER chose.
    std::string rendererName() const;
    SDL_Window* sdlWindow() const { return window; }

private:
    using Clock = std::chrono::steady_clock;

    bool pumpEvents();  // true when there were any
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void keyArrived();
    void toggleFullscreen();
    void checkWindowSize(Clock::time_point now);
    void saveScreenshot();
    void toggleColourAid();

    // The gamepads (sdl_host_gamepads.cpp): a controller's event, the keys
    // that come of time alone, and how long a wait may last before those.
    void gamepadEvent(const SDL_Event& event);
    void stepGamepads();
    int msUntilPadsDue() const;
    static PadScreen padScreen();
    void pushPadKeys(const std::vector<PadKey>& keys);

    // The steady clock in the milliseconds the pacing of frames counts in.
    static double msOf(Clock::time_point time) {
        return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
    }
    int idleSleepMs(Clock::time_point now);
    void openSpeaker();
    bool presentIfDue(Clock::time_point now);  // true when a frame went to the window
    int msUntilScreenChange(Clock::time_point now) const;
    void dropTextures();
    void readRefreshRate();

    SDL_Window* window = nullptr;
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

    int xConnection = -1;       // the X server's socket, when the window is on X
    bool sizeCheckDue = false;  // after a switch to full screen or back
    Clock::time_point toggledAt{};
    bool pumpDue = true;
    Clock::time_point nextPump{};

    std::time_t localSecond = -1;  // the second localTime was worked out for
    std::tm localTime{};

    bool dropText = false;  // the text input of the last key press is not for the game
    PlaybackKeys* playbackKeys = nullptr;
    SdlSpeaker speakerDevice;
    SdlColourAid colourAid;
    SdlGamepads gamepads;
};
