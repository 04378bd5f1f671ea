// varnastelle: the game in a window. The options are the window's; the game
// itself reads none.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "hosts/common/default_drive.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

#ifndef VARNA_VERSION
#define VARNA_VERSION "1.4.0"
#endif

namespace {

void printUsage(std::FILE* to) {
    std::fputs(
        "Usage: varnastelle [OPTION]...\n"
        "Varnastelle, a colour puzzle for the PC, in a window.\n"
        "\n"
        "  --fullscreen     start in full screen (Alt+Enter switches)\n"
        "  --scale N        window of N times 640x480 (1 to 8; default 2 when it fits)\n"
        "  --drive-c DIR    the folder that stands for drive C: (default: the game's own,\n"
        "                   whose varna folder holds the levels and the logo)\n"
        "  --help           show this help and exit\n"
        "  --version        show the version and exit\n"
        "\n"
        "In the window: Alt+Enter full screen, Print Screen saves a picture of the\n"
        "screen in the current folder.\n",
        to);
}

[[noreturn]] void usageError(const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "varnastelle: %s\n", message.c_str());
    printUsage(stderr);
    std::exit(2);
}

struct Options {
    WindowOptions window;
    std::string driveC;
};

Options parseOptions(int argc, char** argv) {
    enum { optHelp = 'h', optVersion = 'V', optFullscreen = 'f', optScale = 's', optDriveC = 'd' };
    static const option longOptions[] = {
        {"help", no_argument, nullptr, optHelp},
        {"version", no_argument, nullptr, optVersion},
        {"fullscreen", no_argument, nullptr, optFullscreen},
        {"scale", required_argument, nullptr, optScale},
        {"drive-c", required_argument, nullptr, optDriveC},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0;
    for (;;) {
        const int previous = optind;
        const int choice = getopt_long(argc, argv, ":", longOptions, nullptr);
        if (choice == -1) break;
        switch (choice) {
            case optHelp: printUsage(stdout); std::exit(0);
            case optVersion: std::puts("varnastelle " VARNA_VERSION); std::exit(0);
            case optFullscreen: options.window.fullscreen = true; break;
            case optScale: {
                const std::string text = optarg;
                char* end = nullptr;
                const long scale = std::strtol(text.c_str(), &end, 10);
                if (text.empty() || *end != '\0' || scale < 1 || scale > 8) {
                    usageError("--scale takes a whole number from 1 to 8, not '" + text + "'");
                }
                options.window.scale = static_cast<int>(scale);
                break;
            }
            case optDriveC:
                if (*optarg == '\0') usageError("--drive-c needs a folder");
                options.driveC = optarg;
                break;
            case ':': usageError(std::string(argv[previous]) + " needs a value");
            default: usageError(std::string("unknown option '") + argv[previous] + "'");
        }
    }
    if (optind < argc) usageError(std::string("unexpected argument '") + argv[optind] + "'");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    trace("main");
    const Options options = parseOptions(argc, argv);
    try {
        SdlHost host(options.window);
        attachHost(host);
        setDriveC(options.driveC.empty() ? defaultDriveC() : options.driveC);
        try {
            runVarnastelle();
        } catch (const ProgramExit& exit) {
            if (!exit.message.empty()) {
                std::fprintf(stderr, "%s\n", exit.message.c_str());
                std::fflush(stderr);
                host.showError(exit.message);
            } else if (exit.code == 0 && !host.closedByPlayer) {
                host.farewell();
            }
            return exit.code;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varnastelle: %s\n", error.what());
        return 1;
    }
    return 0;
}
