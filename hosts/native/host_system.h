// What differs between the systems the native hosts run on (Linux and the
// other POSIX systems, Windows), one function each; the rest of the hosts
// and the machine are the same everywhere.
#pragma once

#include <ctime>
#include <string>

// The local time of a moment, as localtime_r gives it.
std::tm localTimeOf(std::time_t moment);

// The folder that holds the running executable (UTF-8); empty when the
// system does not say.
std::string executableFolder();

// On Windows, a program of the window (GUI) kind has no standard output of
// its own: when started from a console, what it prints (--help, --version,
// the farewell, an error) goes to that console. Elsewhere, and when the
// standard handles already lead somewhere, it does nothing.
void useParentConsole();
