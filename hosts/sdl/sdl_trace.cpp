/*
 * Writes timestamped trace lines to standard error when the environment asks for them, with one
 * cached flag deciding for both ways in.
 */
#include "hosts/sdl/sdl_trace.h"

#include <cstdio>
#include <cstdlib>

bool tracing() {
    // Set at the first call and kept; an empty value counts as off.
    static const bool on = [] {
        const char* value = std::getenv("VARNASTELLE_TRACE");
        return value != nullptr && *value != '\0';
    }();
    return on;
}

void trace(const char* name, long detail) {
    if (tracing()) traceAt(name, std::chrono::system_clock::now(), detail);
}

void traceAt(const char* name, std::chrono::system_clock::time_point at, long detail) {
    if (!tracing()) return;
    const long long ns =
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
    // A detail of 0 is printed; a negative one means none.
    if (detail >= 0) {
        std::fprintf(stderr, "varnastelle-trace %s %lld %ld\n", name, ns, detail);
    } else {
        std::fprintf(stderr, "varnastelle-trace %s %lld\n", name, ns);
    }
}
