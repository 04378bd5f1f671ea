#include "hosts/sdl/sdl_alsa_quiet.h"

#if defined(__linux__)
#include <dlfcn.h>

namespace {

// snd_lib_error_handler_t, by its documented signature: the window takes
// ALSA's header and library only at run time, as SDL itself does.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// The handler is the library's own global: set in the copy SDL will open
// by the same name, it holds for SDL's calls. The library stays loaded.
void quietAlsaMessages() {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;  // no ALSA: no messages from it either
    const auto set_handler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set_handler != nullptr) set_handler(dropAlsaMessage);
}

#else

void quietAlsaMessages() {}

#endif
