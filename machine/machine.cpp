/*
 * Keeps the one host pointer and screen-change counter the machine shares, and ends the program by
 * throwing ProgramExit up to its catcher.
 */
#include "machine/machine.h"

#include <cstdio>
#include <cstdlib>

#include "machine/host_paths.h"

namespace {
// Not owned: the host must outlive its use here.
Host* attachedHost = nullptr;
unsigned long revision = 0;
}  // namespace

void setCurrentHost(Host& host) { attachedHost = &host; }

Host& currentHost() {
    if (attachedHost == nullptr) {
        std::fputs("varnastelle: the machine has no host attached\n", stderr);
        std::abort();
    }
    return *attachedHost;
}

void stopProgram(int exit_code) { throw ProgramExit{exit_code, {}}; }

void runtimeError(int error_number, const std::string& what) {
    char number[8];
    // The remainder limits the printed digits to three: 1002 prints as 002, but the exit code
    // stays 1002.
    std::snprintf(number, sizeof number, "%03d", error_number % 1000);
    std::string message = "Runtime error ";
    message += number;
    if (!what.empty()) {
        message += ": ";
        message += hostText(what);  // names and file bytes in PC characters, for the host's UTF-8
    }
    throw ProgramExit{error_number, message};
}

unsigned long screenRevision() { return revision; }
// Unsigned, so it wraps to 0.
void markScreenChanged() { ++revision; }
