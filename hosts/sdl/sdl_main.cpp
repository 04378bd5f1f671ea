// varnastelle: the game in a window. The options are the window's; the game
// itself reads none.
#include <getopt.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "hosts/native/default_drive.h"
#include "hosts/native/host_system.h"
#include "hosts/middle/recording_host.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_playback.h"
#include "hosts/sdl/sdl_trace.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

#ifndef VARNA_VERSION
#error "VARNA_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

void printUsage(std::FILE* to) {
    std::fputs(
        "Usage: varnastelle [OPTION]...\n"
        "Varnastelle, a colour puzzle for the PC, in a window.\n"
        "\n"
        "  --fullscreen     start in full screen (Alt+Enter switches)\n"
        "  --scale N        window of N times 640x480 (1 to 8; default 2 when it fits)\n"
        "  --colour-aid     mark every board cell with its colour's number (F12 switches)\n"
        "  --drive-c DIR    the folder that stands for drive C: (default: the game's own,\n"
        "                   whose varna folder holds the levels and the logo)\n"
        "  --record FILE    record the game into FILE as it is played\n"
        "  --play FILE      play a recording at its own pace: Space pauses and\n"
        "                   resumes, + and - change the speed, Esc stops\n"
        "  --help           show this help and exit\n"
        "  --version        show the version and exit\n"
        "\n"
        "In the window: Alt+Enter full screen, Print Screen saves a picture of the\n"
        "screen in the current folder, F12 switches the colour marks (kept for the\n"
        "next run in $XDG_CONFIG_HOME/varnastelle/settings). Gamepads work as well.\n",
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
    std::string recordFile;
    std::string playFile;
};

Options parseOptions(int argc, char** argv) {
    enum {
        optHelp = 'h',
        optVersion = 'V',
        optFullscreen = 'f',
        optScale = 's',
        optDriveC = 'd',
        optRecord = 'r',
        optPlay = 'p',
        optColourAid = 'c'
    };
    static const option longOptions[] = {
        {"help", no_argument, nullptr, optHelp},
        {"version", no_argument, nullptr, optVersion},
        {"fullscreen", no_argument, nullptr, optFullscreen},
        {"scale", required_argument, nullptr, optScale},
        {"drive-c", required_argument, nullptr, optDriveC},
        {"record", required_argument, nullptr, optRecord},
        {"play", required_argument, nullptr, optPlay},
        {"colour-aid", no_argument, nullptr, optColourAid},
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
            case optColourAid: options.window.colourAid = true; break;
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
            case optRecord:
                if (*optarg == '\0') usageError("--record needs a file");
                options.recordFile = optarg;
                break;
            case optPlay:
                if (*optarg == '\0') usageError("--play needs a recording");
                options.playFile = optarg;
                break;
            case optDriveC:
                if (*optarg == '\0') usageError("--drive-c needs a folder");
                options.driveC = optarg;
                break;
            case ':': usageError(std::string(argv[previous]) + " needs a value");
            default: usageError(std::string("unknown option '") + argv[previous] + "'");
        }
    }
    if (optind < argc) usageError(std::string("unexpected argument '") + argv[optind] + "'");
    if (!options.recordFile.empty() && !options.playFile.empty()) usageError("--record and --play go one at a time");
    return options;
}

// The player's time for a recording's pace marks.
int64_t wallClockMs(void*) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A recording that stops on an error (a full disk) while the game goes on:
// the player hears of it on standard error and sees it in the title bar.
void recordingFailed(void* window, const std::string& error) {
    std::fprintf(stderr, "varnastelle: %s\n", error.c_str());
    std::fflush(stderr);
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window), ("Varnastelle - " + error).c_str());
}

// The listener is the window's for as long as the window is there.
struct RecordingFailureShown {
    RecordingFailureShown(RecordingWriter& writer, SDL_Window* window) : writer_(writer) {
        writer_.onFailure(recordingFailed, window);
    }
    ~RecordingFailureShown() { writer_.onFailure(nullptr, nullptr); }
    RecordingWriter& writer_;
};

}  // namespace

// A file too large for the memory ends the run with one line, not an
// abort.
int main(int argc, char** argv) try {
    useParentConsole();
    trace("main");
    const Options options = parseOptions(argc, argv);
    const std::string drive_c = options.driveC.empty() ? defaultDriveC() : options.driveC;

    // A recording to play is read and judged before any window opens.
    std::optional<RecordingReader> playback;
    if (!options.playFile.empty()) {
        try {
            playback.emplace(RecordingReader::fromFile(options.playFile));
        } catch (const RecordingError& error) {
            std::fprintf(stderr, "varnastelle: %s: %s\n", options.playFile.c_str(), error.message.c_str());
            return 3;
        }
        const std::string refusal = playbackRefusal(playback->header(), VARNA_VERSION, drive_c);
        if (!refusal.empty()) {
            std::fprintf(stderr, "varnastelle: %s: %s\n", options.playFile.c_str(), refusal.c_str());
            return 3;
        }
    }
    RecordingWriter recording;
    if (!options.recordFile.empty()) {
        std::string error;
        if (!recording.open(options.recordFile, {VARNA_VERSION, startingDataPath(), shippedDataChecksum(drive_c)},
                            error)) {
            std::fprintf(stderr, "varnastelle: %s\n", error.c_str());
            return 1;
        }
    }
    try {
        SdlHost host(options.window);
        RecordingHost recorder(host, recording, wallClockMs, nullptr);
        const RecordingFailureShown failure_shown(recording, host.sdlWindow());
        std::optional<RecordingPlayer> player;
        std::optional<SdlPlaybackHost> viewer;
        if (playback) {
            player.emplace(*playback);
            viewer.emplace(host, *player);
            attachHost(*viewer);
        } else if (!options.recordFile.empty()) {
            attachHost(recorder);
        } else {
            attachHost(host);
        }
        setDriveC(drive_c);
        try {
            runVarnastelle();
        } catch (const PlaybackStopped&) {
            return 0;  // where the recorded player stopped, or Esc
        } catch (const RecordingError& error) {
            std::fprintf(stderr, "varnastelle: %s: %s\n", options.playFile.c_str(), error.message.c_str());
            return 3;
        } catch (const ProgramExit& exit) {
            recorder.recordEnd(exit.code, host.closedByPlayer);
            recording.close();
            if (player && !host.closedByPlayer) {
                try {
                    player->checkEnd(exit.code);
                } catch (const RecordingError& error) {
                    std::fprintf(stderr, "varnastelle: %s: %s\n", options.playFile.c_str(), error.message.c_str());
                    return 3;
                }
            }
            if (!exit.message.empty()) {
                std::fprintf(stderr, "%s\n", exit.message.c_str());
                std::fflush(stderr);
                host.showError(exit.message);
            } else if (exit.code == 0 && !host.closedByPlayer) {
                host.farewell();
            }
            return exit.code;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varnastelle: %s\n", error.what());
        return 1;
    }
    return 0;
} catch (const std::bad_alloc&) {
    std::fprintf(stderr, "varnastelle: out of memory\n");
    return 1;
}
