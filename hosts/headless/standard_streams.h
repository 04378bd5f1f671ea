// The driver's standard streams. What it prints is its whole result, so
// output that cannot be written (a full disk, a closed descriptor, a pipe
// whose reader has gone) ends the run with exit code 2 and one line on
// standard error, never in silence, and never by a signal that would leave
// a recording half written.
#pragma once

#include <ostream>
#include <string>

// Called first in main, before any file is opened. Standard error, if it
// is closed, gets /dev/null in its place, so that no file the game or a
// recording opens takes its number and receives the driver's messages.
// SIGPIPE is ignored: a write to a pipe whose reader has gone fails with
// EPIPE instead, and is reported as any failed write. On Windows standard
// output is made binary, so that it holds the same bytes as on any other
// machine. False when standard output is closed: nothing the driver prints
// could go anywhere.
bool prepareStandardStreams();

// The one-line fault for a write to standard output that failed with
// `error` (errno, read at once after the failed write or flush).
std::string standardOutputFault(int error);

// Flushes `out` (standard output, or a string for the fuzzers and tests);
// true when everything written to it so far has gone out.
bool flushedWhole(std::ostream& out);
