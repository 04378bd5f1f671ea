// The "state" line of the headless driver: the fields of the play state and
// of the settings as one line of JSON, either all of them in their standard
// order or only those a test names, in the order it names them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The name of every field, in the standard order of a whole "state" line.
const std::vector<std::string_view>& stateFieldNames();

bool isStateField(std::string_view name);

// Every field, in the standard order.
std::string stateJson();

// Only the fields named, in the order given; each must be one of
// stateFieldNames() (std::invalid_argument otherwise).
std::string stateJson(const std::vector<std::string>& fields);
