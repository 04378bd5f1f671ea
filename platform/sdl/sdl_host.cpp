#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host_support/png_file.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

constexpr auto blinkHalfPeriod = std::chrono::milliseconds(250);

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The largest window of whole multiples of 640x480 that fits the desktop,
// no more than 2x.
int startingScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    constexpr int decorations = 32;  // a title bar
    return usable.w >= 2 * screenWidth && usable.h >= 2 * screenHeight + decorations ? 2 : 1;
}

// The name of the OpenGL implementation behind the renderer just made (its
// context is current then), or "" when it does not draw with OpenGL.
std::string openGlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
    if (std::string_view(info.name).substr(0, 6) != "opengl") return {};
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int glRendererName = 0x1F01;  // GL_RENDERER
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return {};
    const unsigned char* name = get_string(glRendererName);
    return name == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(name));
}

// OpenGL drawn by the processor (Mesa's, without a graphics card: in a
// virtual machine, or an X server with no GPU) costs many times more than
// SDL's own software renderer for a picture this simple.
bool isSoftwareRasteriser(const std::string& gl_renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (gl_renderer.find(name) != std::string::npos) return true;
    }
    return false;
}

int softwareRenderDriver() {
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name != nullptr &&
            std::string_view(info.name) == "software") {
            return index;
        }
    }
    return -1;
}

// A graphics card's renderer when there is one; otherwise SDL's software
// renderer, drawing straight into the window's own pixels (no OpenGL
// texture in between). SDL_RENDER_DRIVER chooses, as SDL lets it.
SDL_Renderer* createRenderer(SDL_Window* window, bool& software) {
    software = false;
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen != nullptr && *chosen != '\0') {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        SDL_RendererInfo info{};
        software = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
                   (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        return renderer;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer != nullptr && !isSoftwareRasteriser(openGlRendererName(renderer))) return renderer;
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software = true;
    return SDL_CreateRenderer(window, softwareRenderDriver(), 0);
}

// The frame texture's format: the window's own where SDL's software
// renderer copies into it (a copy between equal formats is the fast one),
// else 32-bit RGB, which every renderer takes as it stands.
Uint32 framePixelFormat(SDL_Window* window, bool software) {
    const Uint32 window_format = SDL_GetWindowPixelFormat(window);
    if (software && SDL_BYTESPERPIXEL(window_format) == 4 && !SDL_ISPIXELFORMAT_ALPHA(window_format) &&
        !SDL_ISPIXELFORMAT_INDEXED(window_format)) {
        return window_format;
    }
    return SDL_PIXELFORMAT_RGB888;
}

// The screen's RGB bytes into a texture of that format.
void convertFrame(const ScreenImage& image, Uint32 format, void* pixels, int pitch) {
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        const uint8_t* from = image.rgb.data();
        for (int y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
            for (int x = 0; x < image.width; ++x, from += 3) {
                row[x] = 0xFF000000u | Uint32{from[0]} << 16 | Uint32{from[1]} << 8 | Uint32{from[2]};
            }
        }
        return;
    }
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGB24, image.rgb.data(), image.width * 3, format,
                      pixels, pitch);
}

}  // namespace

SdlHost::SdlHost(const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(sdlError("cannot start SDL video"));
    const int scale = options.scale > 0 ? options.scale : startingScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Varnastelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              screenWidth * scale, screenHeight * scale, flags);
    if (window == nullptr) {
        const std::string error = sdlError("cannot open the window");
        SDL_Quit();
        throw std::runtime_error(error);
    }
    SDL_SetWindowMinimumSize(window, screenWidth / 4, screenHeight / 4);
    renderer = createRenderer(window, softwareRenderer);
    if (renderer == nullptr) {
        const std::string error = sdlError("cannot draw in the window");
        SDL_DestroyWindow(window);
        SDL_Quit();
        throw std::runtime_error(error);
    }
    frameFormat = framePixelFormat(window, softwareRenderer);
    readRefreshRate();
    SDL_StartTextInput();

    // No sound device: the game goes on in silence.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !speakerDevice.open()) {
        std::fprintf(stderr, "varnastelle: no sound (%s)\n", SDL_GetError());
    }
    blinkEpoch = Clock::now();
    lastPresent = Clock::now() - refreshInterval;
}

SdlHost::~SdlHost() {
    dropTextures();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
}

void SdlHost::readRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24 && mode.refresh_rate <= 500) {
        hz = mode.refresh_rate;
    }
    refreshInterval = std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1000000 / hz));
}

// ---- events and keys ----

bool SdlHost::pumpEvents() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        any = true;
        handleEvent(event);
    }
    return any;
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window ends the game at once, from any screen.
        throw ProgramExit{0, {}};
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: redrawNeeded = true; break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: readRefreshRate(); break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        dropTextures();
        redrawNeeded = true;
        break;
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT:
        if (!dropText) {
            for (uint8_t character : textToCodePage437(event.text.text)) pushKey(character);
            keyArrived();
        }
        break;
    default: break;
    }
}

void SdlHost::handleKeyDown(const SDL_KeyboardEvent& key) {
    const KeyAction action = mapKeyDown(key.keysym.sym, key.keysym.mod);
    dropText = action.dropText;
    switch (action.kind) {
    case KeyAction::nothing: break;
    case KeyAction::character:
        pushKey(action.code);
        keyArrived();
        break;
    case KeyAction::extended:
        pushExtendedKey(action.code);
        keyArrived();
        break;
    case KeyAction::toggleFullscreen:
        if (key.repeat == 0) toggleFullscreen();
        break;
    case KeyAction::saveScreenshot:
        if (key.repeat == 0) saveScreenshot();
        break;
    }
}

// The cursor shows at once after a key, as it does while one types.
void SdlHost::keyArrived() { blinkEpoch = Clock::now(); }

void SdlHost::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    readRefreshRate();
    redrawNeeded = true;
}

// Print Screen: the screen as it is, into the current folder.
void SdlHost::saveScreenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("varnastelle-") + stamp + ".png";
    std::error_code exists_error;
    for (int n = 2; std::filesystem::exists(name, exists_error) && n < 100; ++n) {
        name = std::string("varnastelle-") + stamp + "-" + std::to_string(n) + ".png";
    }
    ScreenImage shot;
    renderScreen(shot, presentedCursor);
    std::string error;
    if (writePng(name, shot, &error)) {
        std::printf("varnastelle: screen saved as %s\n", name.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "varnastelle: cannot save %s: %s\n", name.c_str(), error.c_str());
    }
}

// ---- the machine's calls ----

void SdlHost::keyTestFoundNothing() {
    presentIfDue();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, idleSleepMs()) != 0) {
        handleEvent(event);
        pumpEvents();
    }
}

// How long a key test that found nothing sleeps (a key wakes it at once).
// While the picture keeps changing (the pause's flicker) the game polls
// briskly; otherwise it wakes at the clock's next hundredth, the finest
// step the game can see of the time, so a game in play costs next to
// nothing.
int SdlHost::idleSleepMs() {
    if (screenRevision() != revisionAtLastSleep) {
        revisionAtLastSleep = screenRevision();
        return 2;
    }
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const int to_next_hundredth = 10 - static_cast<int>(now_ms % 10);
    return std::clamp(std::min(to_next_hundredth, msUntilScreenChange(Clock::now())), 1, 10);
}

void SdlHost::waitForKey() {
    for (;;) {
        pumpEvents();
        if (keysWaiting() > 0) return;
        presentIfDue();
        const int timeout = std::clamp(msUntilScreenChange(Clock::now()), 1, 100);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) != 0) handleEvent(event);
    }
}

TimeOfDay SdlHost::timeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    TimeOfDay t;
    t.hours = local.tm_hour;
    t.minutes = local.tm_min;
    t.seconds = std::min(local.tm_sec, 59);  // a leap second stays in its minute
    t.hundredths = static_cast<int>(ms / 10);
    return t;
}

void SdlHost::delay(int delay_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(delay_ms);
    pumpEvents();
    for (;;) {
        const auto now = Clock::now();
        if (now >= end) break;
        std::this_thread::sleep_until(std::min(end, now + std::chrono::milliseconds(10)));
        pumpEvents();
    }
}

void SdlHost::speaker(int frequency_hz) { speakerDevice.sound(frequency_hz); }

void SdlHost::showError(const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Varnastelle", message.c_str(), window);
}

// ---- presenting ----

bool SdlHost::cursorShown(Clock::time_point now) const {
    if (!consoleAwaitingInput() || inGraphicsMode()) return false;
    return (now - blinkEpoch) / blinkHalfPeriod % 2 == 0;
}

// Milliseconds until the picture in the window has to change: a frame that
// waits for the next display refresh, or the cursor's next blink.
int SdlHost::msUntilScreenChange(Clock::time_point now) const {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const bool cursor = cursorShown(now);
    if (redrawNeeded || screenRevision() != presentedRevision || cursor != presentedCursor) {
        return static_cast<int>(duration_cast<milliseconds>(lastPresent + refreshInterval - now).count()) + 1;
    }
    if (consoleAwaitingInput() && !inGraphicsMode()) {
        const auto into_phase = (now - blinkEpoch) % blinkHalfPeriod;
        return static_cast<int>(duration_cast<milliseconds>(blinkHalfPeriod - into_phase).count()) + 1;
    }
    return 100;
}

// A changed screen is shown at the next display refresh, not more often.
void SdlHost::presentIfDue() {
    const auto now = Clock::now();
    const bool cursor = cursorShown(now);
    if (!redrawNeeded && screenRevision() == presentedRevision && cursor == presentedCursor) return;
    if (now - lastPresent < refreshInterval) return;
    presentedRevision = screenRevision();
    presentedCursor = cursor;
    redrawNeeded = false;
    lastPresent = now;
    present(cursor);
}

void SdlHost::dropTextures() {
    if (frame != nullptr) SDL_DestroyTexture(frame);
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    frame = scaled = nullptr;
    frameWidth = frameHeight = scaledWidth = scaledHeight = 0;
}

// Graphics (640x480) and text mode (640x400, as a VGA stretches it) fill the
// same 4:3 area of the window, centred. Crisp at any size: the screen is
// first enlarged by whole factors with nearest-neighbour, then smoothed to
// the area's exact size.
void SdlHost::present(bool show_cursor) {
    renderScreen(image, show_cursor);
    if (frame == nullptr || frameWidth != image.width || frameHeight != image.height) {
        if (frame != nullptr) SDL_DestroyTexture(frame);
        frame = SDL_CreateTexture(renderer, frameFormat, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
        if (frame == nullptr) return;
        SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
        frameWidth = image.width;
        frameHeight = image.height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame, nullptr, &pixels, &pitch) != 0) return;
    convertFrame(image, frameFormat, pixels, pitch);
    SDL_UnlockTexture(frame);

    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
    SDL_Rect area{0, 0, output_w, output_h};
    if (output_w * 3 >= output_h * 4) {
        area.w = output_h * 4 / 3;
    } else {
        area.h = output_w * 3 / 4;
    }
    area.x = (output_w - area.w) / 2;
    area.y = (output_h - area.h) / 2;

    int factor_x = std::max(1, area.w / image.width);
    int factor_y = std::max(1, area.h / image.height);
    if (image.height == screenHeight) factor_x = factor_y = std::min(factor_x, factor_y);  // square pixels
    const int target_w = image.width * factor_x;
    const int target_h = image.height * factor_y;

    // When the whole factors fill the area exactly (a 2x window), one
    // nearest-neighbour copy is all it takes.
    const bool exact = target_w == area.w && target_h == area.h;
    bool through_target = !exact && SDL_RenderTargetSupported(renderer) == SDL_TRUE;
    if (through_target && (scaled == nullptr || scaledWidth != target_w || scaledHeight != target_h)) {
        if (scaled != nullptr) SDL_DestroyTexture(scaled);
        scaled = SDL_CreateTexture(renderer, frameFormat, SDL_TEXTUREACCESS_TARGET, target_w, target_h);
        scaledWidth = target_w;
        scaledHeight = target_h;
        if (scaled != nullptr) SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
    }
    through_target = through_target && scaled != nullptr && SDL_SetRenderTarget(renderer, scaled) == 0;
    if (through_target) {
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, through_target ? scaled : frame, nullptr, &area);
    SDL_RenderPresent(renderer);
}
