#include "hosts/browser/browser_colour_aid.h"

#include <vector>

#include "hosts/middle/colour_aid.h"
#include "machine/graphics.h"

// The page's side (access_library.js): count marks of five numbers each,
// x, y, width and height in the 640x480 screen's pixels and the ink's
// colour number.
extern "C" void varna_js_colour_marks(const int* marks, int count);

namespace {

bool sentAny = false;
unsigned long sentRevision = 0;
std::vector<MarkRect> sent;

}  // namespace

void startColourMarks() { keepColourAreas(true); }

void sendColourMarks() {
    if (sentAny && sentRevision == colourAreasRevision()) return;
    std::vector<MarkRect> marks = layoutColourMarks(colourAreas());
    sentRevision = colourAreasRevision();
    if (sentAny && marks == sent) return;
    sentAny = true;
    sent = std::move(marks);
    std::vector<int> numbers;
    numbers.reserve(sent.size() * 5);
    for (const MarkRect& m : sent) numbers.insert(numbers.end(), {m.x, m.y, m.width, m.height, m.ink});
    varna_js_colour_marks(numbers.data(), static_cast<int>(sent.size()));
}
