// varnastelle in a web page: the game compiled to WebAssembly. The page
// (index.html, page.js) starts it on the player's first click and offers to
// play again once it has ended; with --play it plays the recording the page
// handed over instead (browser_recording.h). The shipped data sits in the
// virtual file system as drive C's varna folder, so the default path
// c:\varna\ works.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "hosts/browser/browser_host.h"
#include "hosts/browser/browser_recording.h"

extern "C" void varna_js_game_ended(int exit_code, const char* message);

namespace {

// What the page is told of the end: the exit code, the message it shows,
// and whether there is a last screen to keep.
struct PageRunEnd {
    int code = 0;
    std::string message;  // the game's own, or why a recording could not be played
    bool ran = true;      // false: a recording refused before the game started
};

PageRunEnd pageRunEnd(const SessionEnd& end) {
    PageRunEnd page;
    page.ran = end.gameRan;
    if (end.how == SessionEnd::How::gameExit) {
        page.code = end.code;
        page.message = end.message;
    } else if (end.how == SessionEnd::How::badRecording) {
        page.code = 3;
        page.message = end.message;
    }
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    BrowserHost host;
    const bool play = argc > 1 && std::strcmp(argv[1], "--play") == 0;
    const bool resume = argc > 1 && std::strcmp(argv[1], "--resume") == 0;
    PageRunEnd end;
    try {
        end = pageRunEnd(play     ? playHandedRecording(host, "/drive-c")
                         : resume ? playResumedGame(host, "/drive-c")
                                  : playRecordedGame(host, "/drive-c"));
    } catch (const std::bad_alloc&) {
        // A file too large for the page's memory ends the run with one
        // line, not an abort.
        end.code = 1;
        end.message = "out of memory";
    }
    if (!end.message.empty()) {
        std::fprintf(stderr, "%s\n", end.message.c_str());
        std::fflush(stderr);
    }
    if (end.ran) {
        // The last screen stays on the page, cursor and all.
        host.presentNow();
        reportLastScreen();
    }
    varna_js_game_ended(end.code, end.message.c_str());
    return end.code;
}
