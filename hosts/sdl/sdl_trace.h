// Timestamps for measuring the window (bench/measure_window.sh): with
// VARNASTELLE_TRACE set in the environment, each traced moment is one line
// on standard error, "varnastelle-trace NAME NANOSECONDS [DETAIL]", the time
// on the system clock (as `date +%s%N` gives it). Without it nothing is
// written and a traced moment costs one test of a flag.
#pragma once

#include <chrono>

// Whether tracing is on (read from the environment once).
bool tracing();

// The moment now, or at the given time.
void trace(const char* name, long detail = -1);
void traceAt(const char* name, std::chrono::system_clock::time_point at, long detail = -1);
