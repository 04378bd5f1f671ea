#include "hosts/browser/browser_colour_aid.h"

#include <vector>

#include "machine/graphics.h"

// The page's side (access_library.js): count marks of five numbers each,
// x, y, width and height in the 640x480 screen's pixels and the ink's
// colour number.
extern "C" void varna_js_colour_marks(const int* marks, int count);

void startColourMarks() { keepColourAreas(true); }

void sendColourMarks(const std::vector<MarkRect>& marks) {
    std::vector<int> numbers;
    numbers.reserve(marks.size() * 5);
    for (const MarkRect& m : marks) numbers.insert(numbers.end(), {m.x, m.y, m.width, m.height, m.ink});
    varna_js_colour_marks(numbers.data(), static_cast<int>(marks.size()));
}
