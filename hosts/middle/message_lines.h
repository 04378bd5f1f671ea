// A long message laid out in lines for a host's error box. Left to itself a
// box breaks a line it finds too wide wherever its toolkit sees a break,
// and a DOS path offers one at each backslash ("c:\varna" above
// "\tarn.gfx"): the lines given here break only at blanks, so a path stays
// whole on one line.
#pragma once

#include <cstddef>
#include <string>

// The words of the message (runs of non-blanks, kept as they are) filled
// into lines of at most width characters, joined by '\n'; a word longer
// than width gets a line of its own. Line breaks already in the message
// stay.
std::string messageInLines(const std::string& message, std::size_t width);
