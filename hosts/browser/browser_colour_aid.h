// The page's colour marks: the marks of hosts/middle/colour_aid.h go to the
// page (colour_aid.js) with each frame, whether the aid is on or not, so
// that switching it on shows them at once; the page draws them, or not.
#pragma once

#include <vector>

#include "hosts/middle/colour_aid.h"

// Before the game draws: the machine keeps the areas marked from then on,
// so the page's switch shows the marks at once on a board already drawn.
void startColourMarks();

// The marks standing, to the page: before a frame whose marks differ from
// the ones sent last.
void sendColourMarks(const std::vector<MarkRect>& marks);
