// The time of day a new game of the core starts at (the game seeds its
// random generator from it): the local time, as in the window. A test hook:
// with VARNASTELLE_TEST_CLOCK=HH:MM:SS.hh set in the environment the game
// starts at that time instead, so that a test frontend plays the same game
// as the headless driver's script that starts there; nothing of it runs
// unless the variable is set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Milliseconds after midnight.
int64_t coreStartOfDayMs();
// HH:MM:SS.hh as milliseconds after midnight; none when it is not that.
std::optional<int64_t> parseTimeOfDay(const std::string& text);
