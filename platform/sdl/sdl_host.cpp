#include "platform/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/console.h"
#include "platform/cp437.h"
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

// Rows first_row .. end_row-1 of the screen's RGB bytes into a texture of
// that format (pixels: the first of those rows).
void convertFrame(const ScreenImage& image, int first_row, int end_row, Uint32 format, void* pixels, int pitch) {
    const uint8_t* from = image.rgb.data() + static_cast<ptrdiff_t>(first_row) * image.width * 3;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        for (int y = first_row; y < end_row; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) +
                                                  static_cast<ptrdiff_t>(y - first_row) * pitch);
            for (int x = 0; x < image.width; ++x, from += 3) {
                row[x] = 0xFF000000u | Uint32{from[0]} << 16 | Uint32{from[1]} << 8 | Uint32{from[2]};
            }
        }
        return;
    }
    SDL_ConvertPixels(image.width, end_row - first_row, SDL_PIXELFORMAT_RGB24, from, image.width * 3, format, pixels,
                      pitch);
}

// Rows first_row .. end_row-1 of the framebuffer's colour numbers into a
// texture of that format, through the palette; scratch holds RGB bytes on
// the way for formats other than 32-bit RGB.
void convertColourNumbers(const uint8_t* colours, int first_row, int end_row, Uint32 format, void* pixels, int pitch,
                          ScreenImage& scratch) {
    const auto& palette = vgaPalette();
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        std::array<Uint32, 16> lookup{};
        for (size_t i = 0; i < lookup.size(); ++i) lookup[i] = 0xFF000000u | palette[i];
        for (int y = first_row; y < end_row; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) +
                                                  static_cast<ptrdiff_t>(y - first_row) * pitch);
            const uint8_t* from = colours + static_cast<ptrdiff_t>(y) * screenWidth;
            for (int x = 0; x < screenWidth; ++x) row[x] = lookup[from[x] & 15];
        }
        return;
    }
    scratch.rgb.resize(static_cast<size_t>(screenWidth) * screenHeight * 3);
    for (int y = first_row; y < end_row; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const uint32_t rgb = palette[colours[y * screenWidth + x] & 15];
            uint8_t* to = scratch.rgb.data() + (static_cast<size_t>(y) * screenWidth + x) * 3;
            to[0] = static_cast<uint8_t>(rgb >> 16);
            to[1] = static_cast<uint8_t>(rgb >> 8);
            to[2] = static_cast<uint8_t>(rgb);
        }
    }
    convertFrame(scratch, first_row, end_row, format, pixels, pitch);
}

// The X server connection's socket, or -1 under other video drivers.
int x11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        return ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return -1;
}

}  // namespace

SdlHost::SdlHost(const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(sdlError("cannot start SDL video"));
    const int scale = options.scale > 0 ? options.scale : startingScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Varnastelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                              screenHeight * scale, flags);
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
    xConnection = x11ConnectionOf(window);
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

std::string SdlHost::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "?";
    return info.name;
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
            closedByPlayer = true;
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
    // The clock is read once for all of this: the game tests the keyboard
    // a hundred times a second.
    const auto now = Clock::now();
    if (presentIfDue(now)) pumpDue = true;  // drawing may have read events into Xlib's queue
    speakerDevice.restWhenQuiet(now);
    if (xConnection < 0) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, idleSleepMs(now)) != 0) {
            handleEvent(event);
            pumpEvents();
        }
        return;
    }
    // Under X the idle wait is one poll() of the server's socket: a key
    // press makes it readable at once, and SDL's events are pumped only
    // then, after a frame, and every tenth of a second for what SDL does
    // on its own (signals, the screen saver, input methods).
    if (pumpDue || now >= nextPump) {
        pumpDue = false;
        nextPump = now + std::chrono::milliseconds(100);
        if (pumpEvents()) return;
    }
    pollfd connection{xConnection, POLLIN, 0};
    if (poll(&connection, 1, idleSleepMs(now)) != 0) {
        nextPump = Clock::now() + std::chrono::milliseconds(100);
        pumpEvents();
    }
}

// How long a key test that found nothing sleeps (a key wakes it at once).
// While the picture keeps changing (the pause's flicker) the game polls
// briskly; otherwise it wakes on the next even hundredth of the clock. That
// is finer than the DOS clock the game was made for (it moved in BIOS ticks
// of 55 ms), and the half-second tick still falls on its hundredth: 50
// hundredths are a whole number of these 20 ms steps, so once a tick has
// run on an even hundredth every later one does too. Waking only every
// 20 ms halves the cost of a game in play (1.0% of a core to 0.55% under
// Xvfb here).
int SdlHost::idleSleepMs(Clock::time_point now) {
    if (screenRevision() != revisionAtLastSleep) {
        revisionAtLastSleep = screenRevision();
        return 2;
    }
    const auto now_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const int to_next_step = 20 - static_cast<int>(now_ms % 20);
    return std::clamp(std::min(to_next_step, msUntilScreenChange(now)), 1, 20);
}

void SdlHost::waitForKey() {
    for (;;) {
        pumpEvents();
        if (keysWaiting() > 0) return;
        presentIfDue(Clock::now());
        speakerDevice.restWhenQuiet(Clock::now());
        const int timeout = std::clamp(msUntilScreenChange(Clock::now()), 1, 100);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) != 0) handleEvent(event);
    }
}

TimeOfDay SdlHost::timeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The game reads the clock a hundred times a second; the local time is
    // worked out once a second.
    if (seconds != localSecond) {
        localSecond = seconds;
        localtime_r(&seconds, &localTime);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    TimeOfDay t;
    t.hours = localTime.tm_hour;
    t.minutes = localTime.tm_min;
    t.seconds = std::min(localTime.tm_sec, 59);  // a leap second stays in its minute
    t.hundredths = static_cast<int>(ms / 10);
    return t;
}

void SdlHost::delay(int delay_ms) {
    speakerDevice.gameWaited(delay_ms);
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

// What the game left on the text screen, as the DOS prompt showed it once the
// program had ended: each row to the last one with anything on it, without
// its trailing blanks.
std::string consoleText() {
    std::vector<std::string> rows;
    for (int row = 1; row <= consoleRows; ++row) {
        std::string text;
        for (int column = 1; column <= consoleColumns; ++column)
            text += static_cast<char>(consoleCell(column, row).character);
        const size_t end = text.find_last_not_of(std::string(" \0", 2));
        rows.push_back(end == std::string::npos ? std::string() : cp437ToUtf8(text.substr(0, end + 1)));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string out;
    for (const std::string& row : rows) out += row + "\n";
    return out;
}

void SdlHost::farewell() {
    if (!inGraphicsMode()) {
        std::fputs(consoleText().c_str(), stdout);
        std::fflush(stdout);
    }
    // The last screen stays a moment, so that the player sees the farewell;
    // a key or closing the window ends it at once.
    constexpr auto lingerTime = std::chrono::milliseconds(1500);
    const auto end = Clock::now() + lingerTime;
    present(false, true);
    for (;;) {
        const auto now = Clock::now();
        if (now >= end) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left)) == 0) continue;
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.repeat == 0)) return;
        if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
            event.type == SDL_RENDER_DEVICE_RESET) {
            if (event.type != SDL_WINDOWEVENT) dropTextures();
            present(false, true);
        }
    }
}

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
bool SdlHost::presentIfDue(Clock::time_point now) {
    const bool cursor = cursorShown(now);
    if (!redrawNeeded && screenRevision() == presentedRevision && cursor == presentedCursor) return false;
    if (now - lastPresent < refreshInterval) return false;
    presentedRevision = screenRevision();
    presentedCursor = cursor;
    const bool whole = redrawNeeded;
    redrawNeeded = false;
    lastPresent = now;
    return present(cursor, whole);
}

void SdlHost::dropTextures() {
    if (frame != nullptr) SDL_DestroyTexture(frame);
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    frame = scaled = nullptr;
    presentedPixels.clear();
    frameWidth = frameHeight = scaledWidth = scaledHeight = 0;
}

// Graphics (640x480) and text mode (640x400, as a VGA stretches it) fill the
// same 4:3 area of the window, centred. Crisp at any size: the screen is
// first enlarged by whole factors with nearest-neighbour, then smoothed to
// the area's exact size.
bool SdlHost::present(bool show_cursor, bool always) {
    // Graphics mode is taken from the framebuffer's colour numbers as they
    // stand; text mode as renderScreen draws the console.
    const bool graphics = inGraphicsMode();
    const uint8_t* source = nullptr;
    size_t row_bytes = 0;
    if (graphics) {
        image.width = screenWidth;
        image.height = screenHeight;
        source = framebufferPixels();
        row_bytes = screenWidth;
    } else {
        renderScreen(image, show_cursor);
        source = image.rgb.data();
        row_bytes = static_cast<size_t>(image.width) * 3;
    }
    const size_t bytes = row_bytes * static_cast<size_t>(image.height);

    // The play screen is drawn afresh at every tick, mostly as it was: a
    // picture equal to the one in the window is not sent again, and of one
    // that changed only the rows from the first to the last changed one
    // are converted (and, where the renderer draws into the window's own
    // pixels, copied).
    int first_row = 0, end_row = image.height;
    const bool comparable = frame != nullptr && image.width == frameWidth && image.height == frameHeight &&
                            presentedGraphics == graphics && presentedPixels.size() == bytes;
    if (!always && comparable) {
        auto row_differs = [&](int y) {
            const size_t at = static_cast<size_t>(y) * row_bytes;
            return std::memcmp(source + at, presentedPixels.data() + at, row_bytes) != 0;
        };
        while (first_row < end_row && !row_differs(first_row)) ++first_row;
        if (first_row == end_row) return false;
        while (!row_differs(end_row - 1)) --end_row;
    }
    if (!comparable) {
        first_row = 0;
        end_row = image.height;
    }
    presentedPixels.resize(bytes);
    std::memcpy(presentedPixels.data() + static_cast<size_t>(first_row) * row_bytes,
                source + static_cast<size_t>(first_row) * row_bytes,
                static_cast<size_t>(end_row - first_row) * row_bytes);
    presentedGraphics = graphics;

    if (frame == nullptr || frameWidth != image.width || frameHeight != image.height) {
        if (frame != nullptr) SDL_DestroyTexture(frame);
        frame = SDL_CreateTexture(renderer, frameFormat, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
        if (frame == nullptr) return false;
        SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
        frameWidth = image.width;
        frameHeight = image.height;
    }
    const SDL_Rect rows{0, first_row, image.width, end_row - first_row};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame, &rows, &pixels, &pitch) != 0) return false;
    if (graphics) {
        convertColourNumbers(source, first_row, end_row, frameFormat, pixels, pitch, image);
    } else {
        convertFrame(image, first_row, end_row, frameFormat, pixels, pitch);
    }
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
    // SDL's software renderer keeps the window's pixels from one frame to
    // the next: there only the changed rows are copied.
    if (exact && softwareRenderer && (first_row > 0 || end_row < image.height)) {
        const SDL_Rect to{area.x, area.y + first_row * factor_y, area.w, rows.h * factor_y};
        SDL_RenderCopy(renderer, frame, &rows, &to);
        SDL_RenderPresent(renderer);
        return true;
    }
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
    return true;
}
