// varnastelle: the game in a window. The options are the window's; the game
// itself reads none.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "hosts/middle/session.h"
#include "hosts/native/default_drive.h"
#include "hosts/native/host_system.h"
#include "hosts/sdl/kept_game.h"
#include "hosts/sdl/sdl_clock.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_playback.h"
#include "hosts/sdl/sdl_resume.h"
#include "hosts/sdl/sdl_trace.h"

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
        "  --play LINK      the same for a game shared as a link to the page\n"
        "                   (https://...#watch=...), or its fragment (#watch=...)\n"
        "  --resume         go on with the unfinished game, if one was kept, without asking\n"
        "  --new            start a new game, without asking, in place of an unfinished one\n"
        "  --help           show this help and exit\n"
        "  --version        show the version and exit\n"
        "\n"
        "In the window: Alt+Enter full screen, Print Screen saves a picture of the\n"
        "screen in the current folder, F12 switches the colour marks (kept for the\n"
        "next run in $XDG_CONFIG_HOME/varnastelle/settings). Gamepads work as well.\n"
        "The game being played is kept in $XDG_STATE_HOME/varnastelle/ until it ends,\n"
        "so that a closed window or a crash loses none of it: the next start offers\n"
        "to resume it.\n",
        to);
}

// Ends the process with status 2, so the cases in parseOptions that call it need no break. An
// empty message prints the usage alone.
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
    KeptGameAnswer keptGame = KeptGameAnswer::ask;
    bool keptGameAnswered = false;
};

enum {
    optHelp = 'h',
    optVersion = 'V',
    optFullscreen = 'f',
    optScale = 's',
    optDriveC = 'd',
    optRecord = 'r',
    optPlay = 'p',
    optColourAid = 'c',
    optResume = 'R',
    optNew = 'n'
};

const option longOptions[] = {
    {"help", no_argument, nullptr, optHelp},
    {"version", no_argument, nullptr, optVersion},
    {"fullscreen", no_argument, nullptr, optFullscreen},
    {"scale", required_argument, nullptr, optScale},
    {"drive-c", required_argument, nullptr, optDriveC},
    {"record", required_argument, nullptr, optRecord},
    {"play", required_argument, nullptr, optPlay},
    {"colour-aid", no_argument, nullptr, optColourAid},
    {"resume", no_argument, nullptr, optResume},
    {"new", no_argument, nullptr, optNew},
    {nullptr, 0, nullptr, 0},
};

int scaleOf(const std::string& text) {
    char* end = nullptr;
    const long scale = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || scale < 1 || scale > 8) {
        usageError("--scale takes a whole number from 1 to 8, not '" + text + "'");
    }
    return static_cast<int>(scale);
}

// A file or folder an option names; never empty.
std::string nameOf(const char* value, const char* what_is_missing) {
    if (*value == '\0') usageError(what_is_missing);
    return value;
}

// One option (the help and the version end the run here).
void takeOption(int choice, const char* given, Options& options) {
    switch (choice) {
        case optHelp: printUsage(stdout); std::exit(0);
        case optVersion: std::puts("varnastelle " VARNA_VERSION); std::exit(0);
        case optFullscreen: options.window.fullscreen = true; break;
        case optColourAid: options.window.colourAid = true; break;
        case optScale: options.window.scale = scaleOf(optarg); break;
        case optRecord: options.recordFile = nameOf(optarg, "--record needs a file"); break;
        case optPlay: options.playFile = nameOf(optarg, "--play needs a recording"); break;
        case optDriveC: options.driveC = nameOf(optarg, "--drive-c needs a folder"); break;
        case optResume:
        case optNew:
            if (options.keptGameAnswered) usageError("--resume and --new go one at a time");
            options.keptGame = choice == optResume ? KeptGameAnswer::resume : KeptGameAnswer::fresh;
            options.keptGameAnswered = true;
            break;
        case ':': usageError(std::string(given) + " needs a value");
        default: usageError(std::string("unknown option '") + given + "'");
    }
}

Options parseOptions(int argc, char** argv) {
    Options options;
    opterr = 0;
    for (;;) {
        const int previous = optind;
        const int choice = getopt_long(argc, argv, ":", longOptions, nullptr);
        if (choice == -1) break;
        takeOption(choice, argv[previous], options);
    }
    if (optind < argc) usageError(std::string("unexpected argument '") + argv[optind] + "'");
    if (!options.recordFile.empty() && !options.playFile.empty()) usageError("--record and --play go one at a time");
    // A game recorded into a file of the player's is kept there already,
    // and a playback is no game to keep.
    if (options.keptGameAnswered && !(options.recordFile.empty() && options.playFile.empty())) {
        usageError(std::string(options.keptGame == KeptGameAnswer::resume ? "--resume" : "--new") +
                   " goes with neither --record nor --play");
    }
    return options;
}

// The player's time for a recording's pace marks.
int64_t wallClockMs(void*) { return static_cast<int64_t>(steadyNowMs()); }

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

// The end in the window's words: the game's own end shows its run-time
// error, or lingers on the farewell; a bad recording is named on standard
// error.
int reportEnd(SdlHost& host, const SessionEnd& end) {
    switch (end.how) {
        case SessionEnd::How::gameExit:
            if (!end.message.empty()) {
                std::fprintf(stderr, "%s\n", end.message.c_str());
                std::fflush(stderr);
                host.showError(end.message);
            } else if (end.code == 0) {
                host.farewell();
            }
            return end.code;
        case SessionEnd::How::badRecording: std::fprintf(stderr, "varnastelle: %s\n", end.message.c_str()); return 3;
        case SessionEnd::How::harnessFault:
        case SessionEnd::How::recordingNotOpened:
            std::fprintf(stderr, "varnastelle: %s\n", end.message.c_str());
            return 1;
        case SessionEnd::How::stoppedByPlayer:
        case SessionEnd::How::recordedStop:
        case SessionEnd::How::stoppedByViewer: break;  // closed, Esc, or where the recorded player stopped
    }
    return 0;
}

std::string driveCOf(const Options& options) { return options.driveC.empty() ? defaultDriveC() : options.driveC; }

// The kept game, resumed or new. A resumed one that turns out not to fit
// the game on its way is put aside, and a new game starts in the same
// window; a game that ended itself takes its kept file with it.
int playKept(SdlHost& host, const Options& options, const std::string& path, Session& session, bool resumes) {
    const RecordingFailureShown failure_shown(session.recording(), host.sdlWindow());
    const SessionEnd end =
        resumes ? session.runResumed(host, wallClockMs, nullptr) : session.run(host, wallClockMs, nullptr);
    if (resumes && end.how == SessionEnd::How::badRecording) {
        putAsideUnplayable(path, end.message);
        Session fresh(driveCOf(options));
        prepareKeptGame(fresh, path, KeptGameAnswer::fresh);
        return playKept(host, options, path, fresh, false);
    }
    std::string error;
    if (end.how == SessionEnd::How::gameExit && !removeKeptGame(path, error)) {
        std::fprintf(stderr, "varnastelle: %s\n", error.c_str());
    }
    return reportEnd(host, end);
}

// The window, and the game in it: played and kept, recorded, or a
// recording played.
int runInWindow(const Options& options, Session& session, const std::string& kept_path, bool resumes) {
    SdlHost host(options.window);
    if (!kept_path.empty()) return playKept(host, options, kept_path, session, resumes);
    const RecordingFailureShown failure_shown(session.recording(), host.sdlWindow());
    if (!options.playFile.empty()) {
        SdlPlaybackViewer viewer(host);
        return reportEnd(host, session.playAtPace(viewer));
    }
    return reportEnd(host, session.run(host, wallClockMs, nullptr));
}

}  // namespace

// A file too large for the memory ends the run with one line, not an
// abort; a window that cannot be had, with why.
int main(int argc, char** argv) try {
    useParentConsole();
    trace("main");
    const Options options = parseOptions(argc, argv);
    Session session(driveCOf(options));
    // A recording to play is read and judged, and one to make tried,
    // before any window opens.
    std::optional<SessionEnd> refused;
    if (!options.playFile.empty()) refused = session.playFileOrLink(options.playFile);
    if (!options.recordFile.empty()) refused = session.recordTo(options.recordFile);
    if (refused) {
        std::fprintf(stderr, "varnastelle: %s\n", refused->message.c_str());
        return refused->how == SessionEnd::How::badRecording ? 3 : 1;
    }
    // A plain game is kept as it is played, and an unfinished one found
    // is resumed or set aside before the window opens.
    std::string kept_path;
    bool resumes = false;
    if (options.recordFile.empty() && options.playFile.empty()) {
        kept_path = keptGamePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), std::getenv("LOCALAPPDATA"));
        if (!kept_path.empty()) resumes = prepareKeptGame(session, kept_path, options.keptGame);
    }
    return runInWindow(options, session, kept_path, resumes);
} catch (const std::bad_alloc&) {
    std::fprintf(stderr, "varnastelle: out of memory\n");
    return 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "varnastelle: %s\n", error.what());
    return 1;
}
