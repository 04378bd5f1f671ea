// The decimal text of a signed number, as the status panel shows numbers.
#pragma once

#include <cstdint>
#include <string>

// A minus sign when negative; no leading blanks or zeros.
std::string intToText(int32_t value);
