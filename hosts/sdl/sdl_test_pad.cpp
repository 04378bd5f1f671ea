#include "hosts/sdl/sdl_test_pad.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "hosts/sdl/sdl_trace.h"

namespace {

using AttachVirtualEx = int(SDLCALL*)(const SDL_VirtualJoystickDesc*);

// SDL_JoystickAttachVirtualEx came with SDL 2.24, and nothing but this hook
// uses it. Where SDL is a shared library it is looked up in the running SDL
// when the hook first attaches its pad, not linked, so that the game itself
// runs on an older SDL (the Debian package depends on no newer one than the
// game needs). The Windows exe has SDL linked into it, so it calls it
// directly.
AttachVirtualEx findAttachVirtualEx() {
#ifdef _WIN32
    return &SDL_JoystickAttachVirtualEx;
#else
    return reinterpret_cast<AttachVirtualEx>(dlsym(RTLD_DEFAULT, "SDL_JoystickAttachVirtualEx"));
#endif
}

}  // namespace

TestPad::~TestPad() { detach(); }

void TestPad::report(const std::string& what) const {
    std::fprintf(stderr, "varnastelle: test pad %s, line %d: %s\n", path.c_str(), lineNumber, what.c_str());
}

// An overdue wait gives 0, which keeps -1 free to mean that there is none. The result can be 0
// while the wait still runs, as step also asks for two polls.
double TestPad::msUntilDue(double now_ms) const {
    if (!waiting) return -1;
    return waitUntilMs > now_ms ? waitUntilMs - now_ms : 0;
}

void TestPad::step(double now_ms) {
    // What the test has appended since the last look.
    std::ifstream file(path, std::ios::binary);
    if (file) {
        // The file is opened afresh at each step, so the offset is what keeps a line from being
        // played twice.
        file.seekg(readUpTo);
        std::string more((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        readUpTo += static_cast<std::streamoff>(more.size());
        partial += more;
        // Only text up to the last newline is queued: of "press a\nrel", "press a" can run now and
        // "rel" stays in partial until its end arrives.
        const size_t end = partial.rfind('\n');
        if (end != std::string::npos) {
            pending += partial.substr(0, end + 1);
            partial.erase(0, end + 1);
        }
    }
    const int done_before = linesDone;
    if (waiting) {
        ++pollsWaited;
        // The step that met the wait has set pollsWaited to 0, so even "wait 0" ends no sooner
        // than the second step after it.
        if (now_ms < waitUntilMs || pollsWaited < 2) return;
        waiting = false;
        ++linesDone;
    }
    while (!waiting && !pending.empty()) {
        const size_t end = pending.find('\n');
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "wait") {
            double ms = -1;
            if (words >> ms && ms >= 0) {
                waiting = true;
                waitUntilMs = now_ms + ms;
                pollsWaited = 0;
                // Skips the count below: a wait is counted when it ends. The loop stops here too,
                // leaving the later lines in pending.
                continue;
            }
            report("wait needs milliseconds");
        } else if (!command.empty() && command[0] != '#') {
            run(line);
        }
        // Blank lines, comments and lines that were reported count as well, so the total matches
        // the lines of the file.
        ++linesDone;
    }
    if (linesDone != done_before) writeDone();
}

void TestPad::writeDone() {
    const std::string done = path + ".done", temporary = done + ".new";
    if (std::FILE* file = std::fopen(temporary.c_str(), "w")) {
        std::fprintf(file, "%d\n", linesDone);
        std::fclose(file);
#ifdef _WIN32
        // Windows' rename never replaces a file: the old count goes first
        // (a test that looks meanwhile finds none and looks again).
        std::remove(done.c_str());
#endif
        std::rename(temporary.c_str(), done.c_str());
    }
}

void TestPad::run(const std::string& line) {
    std::istringstream words(line);
    std::string command, name;
    words >> command >> name;
    if (command == "attach") {
        attach();
        return;
    }
    if (command == "detach") {
        detach();
        return;
    }
    if (joystick == nullptr) {
        report("the pad is not attached");
        return;
    }
    if (command == "press" || command == "release") {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID) {
            report("no button '" + name + "'");
            return;
        }
        SDL_JoystickSetVirtualButton(joystick, button, command == "press" ? 1 : 0);
        trace(command == "press" ? "pad-press" : "pad-release", static_cast<long>(button));
        return;
    }
    if (command == "axis") {
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        long value = 0;
        if (axis == SDL_CONTROLLER_AXIS_INVALID || !(words >> value) || value < -32768 || value > 32767) {
            report("axis takes a name and a value from -32768 to 32767");
            return;
        }
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value));
        return;
    }
    report("unknown command '" + command + "'");
}

// A controller of SDL's standard layout: every button and axis of its game
// controller API, so that SDL gives it a mapping of its own.
void TestPad::attach() {
    if (joystick != nullptr) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Varnastelle test pad";
    static const AttachVirtualEx attachVirtualEx = findAttachVirtualEx();
    if (attachVirtualEx == nullptr) {
        SDL_version running;
        SDL_GetVersion(&running);
        report("cannot attach a virtual controller: the running SDL " + std::to_string(running.major) + "." +
               std::to_string(running.minor) + "." + std::to_string(running.patch) +
               " has no SDL_JoystickAttachVirtualEx (SDL 2.24 or newer has)");
        return;
    }
    const int device = attachVirtualEx(&desc);
    if (device < 0) {
        report(std::string("cannot attach a virtual controller: ") + SDL_GetError());
        return;
    }
    joystick = SDL_JoystickOpen(device);
    if (joystick == nullptr) {
        report(std::string("cannot open the virtual controller: ") + SDL_GetError());
        SDL_JoystickDetachVirtual(device);
        return;
    }
    instance = SDL_JoystickInstanceID(joystick);
}

void TestPad::detach() {
    if (joystick == nullptr) return;
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (SDL_JoystickIsVirtual(device) == SDL_TRUE && SDL_JoystickGetDeviceInstanceID(device) == instance) {
            SDL_JoystickDetachVirtual(device);
            break;
        }
    }
    instance = -1;
}
