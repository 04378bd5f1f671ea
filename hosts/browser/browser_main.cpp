// varnastelle in a web page: the game compiled to WebAssembly. The page
// (index.html, page.js) starts it on the player's first click and offers to
// play again once it has ended. The shipped data sits in the virtual file
// system as drive C's varna folder, so the default path c:\varna\ works.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "hosts/browser/browser_host.h"
#include "machine/dos_files.h"
#include "machine/machine.h"
#include "machine/power_on.h"
#include "program/startup.h"

extern "C" void varna_js_game_ended(int exit_code, const char* message);

int main() {
    BrowserHost host;
    attachHost(host);
    setDriveC("/drive-c");
    int code = 0;
    std::string message;
    try {
        runVarnastelle();
    } catch (const ProgramExit& exit) {
        code = exit.code;
        message = exit.message;
    }
    if (!message.empty()) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
    }
    // The last screen stays on the page, cursor and all.
    host.presentNow();
    varna_js_game_ended(code, message.c_str());
    return code;
}
