// The "state" line of the headless driver: every field of the play state and
// of the settings as one line of JSON.
#pragma once

#include <string>

std::string stateJson();
