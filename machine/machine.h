// What every part of the emulated PC shares: the host that drives it, the
// stop of the program and its run-time errors, and the count of screen
// changes. Each part has its own header (graphics.h, console.h, keyboard.h,
// speaker_clock.h, dos_files.h); power_on.h starts them all.
#pragma once

#include <string>

#include "machine/host.h"

// The host the machine calls; set by attachHost (power_on.h).
Host& currentHost();
void setCurrentHost(Host& host);

// Thrown to end the program: by stopProgram (exit code, empty message), by
// runtimeError (the error number and its "Runtime error NNN..." line), and by
// a host that ends the run (window closed, script finished). Each host's main
// catches it, reports the message and exits with the code.
struct ProgramExit {
    int code = 0;
    std::string message;  // empty for an ordinary stop
};

[[noreturn]] void stopProgram(int exit_code);

// The run-time error stop of DOS programs: "Runtime error 002: ..." with the
// three-digit number, what failed and on which file; the number is the exit
// code. `what` is in the PC's characters (a DOS name, bytes of a file), the
// message in UTF-8, as the hosts show it.
[[noreturn]] void runtimeError(int error_number, const std::string& what);

// Run-time error numbers used by the machine and the game.
enum RuntimeErrorNumber : int {
    errorFileNotFound = 2,
    errorPathNotFound = 3,
    errorTooManyOpenFiles = 4,
    errorFileAccessDenied = 5,
    errorInvalidDrive = 15,
    errorDiskRead = 100,  // read past the end of a file
    errorFileNotOpen = 103,
    errorInvalidNumericFormat = 106,
    errorRangeCheck = 201,  // a value outside its type's range
};

// Incremented by every change to what the player sees (framebuffer, console,
// display mode, cursor); hosts present a new frame when it moved.
unsigned long screenRevision();
void markScreenChanged();
