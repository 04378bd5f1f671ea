/*
 * Takes the machine's current screen as an RGB image and writes it as a PNG under a relative name,
 * so it lands in the current folder. The name is settled before the screen is read, and the
 * outcome goes to stdout or stderr, with nothing returned to the caller.
 */
#include "hosts/sdl/sdl_screenshot.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "hosts/middle/frame_presenter.h"
#include "hosts/native/host_system.h"
#include "hosts/native/png_file.h"
#include "machine/screen_image.h"

// Named by the local time, with a number after it for a second shot in
// the same second.
void saveScreenshot(bool show_cursor) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = localTimeOf(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("varnastelle-") + stamp + ".png";
    std::error_code exists_error;
    // The error_code form reports failure as false instead of throwing, so a name that cannot be
    // checked ends the search.
    for (int n = 2; std::filesystem::exists(name, exists_error) && n < 100; ++n) {
        name = std::string("varnastelle-") + stamp + "-" + std::to_string(n) + ".png";
    }
    ScreenImage shot;
    screenAsRgb(shot, show_cursor);
    std::string error;
    if (writePng(name, shot, &error)) {
        std::printf("varnastelle: screen saved as %s\n", name.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "varnastelle: cannot save %s: %s\n", name.c_str(), error.c_str());
    }
}
