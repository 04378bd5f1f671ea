/*
 * Keeps the named areas twice: in order in `list`, with their serials beside them, and as entries
 * in each screen tile they cover. A paint is compared first with the box around all areas, then
 * with the entries of its own tiles, and only a real touch changes anything. The serial ties the
 * two forms together, so adding and removing must always update both.
 */
#include "machine/colour_areas.h"

#include <algorithm>

void ColourAreaIndex::add(const ColourArea& area) {
    // An area of the same corners stands in the tile of the top-left one.
    for (const Entry& e : tiles[static_cast<size_t>(tileRow(area.y1) * tilesAcross + tileColumn(area.x1))]) {
        if (e.x1 == area.x1 && e.y1 == area.y1 && e.x2 == area.x2 && e.y2 == area.y2) {
            // remove() erases from the very tile being walked, so the loop has to stop here. One
            // match is enough, since this check keeps corners unique.
            remove(e.serial);
            break;
        }
    }
    if (list.empty()) {
        boxLeft = area.x1, boxTop = area.y1, boxRight = area.x2, boxBottom = area.y2;
    } else {
        boxLeft = std::min(boxLeft, area.x1), boxTop = std::min(boxTop, area.y1);
        boxRight = std::max(boxRight, area.x2), boxBottom = std::max(boxBottom, area.y2);
    }
    const uint32_t serial = nextSerial++;
    list.push_back(area);
    serials.push_back(serial);
    const Entry entry{serial, static_cast<int16_t>(area.x1), static_cast<int16_t>(area.y1),
                      static_cast<int16_t>(area.x2), static_cast<int16_t>(area.y2)};
    for (int row = tileRow(area.y1); row <= tileRow(area.y2); ++row)
        for (int column = tileColumn(area.x1); column <= tileColumn(area.x2); ++column)
            tiles[static_cast<size_t>(row * tilesAcross + column)].push_back(entry);
    ++changes;
}

void ColourAreaIndex::forgetAnyIn(int x1, int y1, int x2, int y2) {
    if (touchesAny(x1, y1, x2, y2)) forgetTouched(x1, y1, x2, y2);
}

// Whether the box touches an area: the tiles it covers are searched
// without changing anything.
bool ColourAreaIndex::touchesAny(int x1, int y1, int x2, int y2) const {
    for (int row = tileRow(y1); row <= tileRow(y2); ++row) {
        for (int column = tileColumn(x1); column <= tileColumn(x2); ++column) {
            for (const Entry& e : tiles[static_cast<size_t>(row * tilesAcross + column)]) {
                // Sharing a tile is not yet touching, so the corners are compared as well; edges
                // are included, and a single shared pixel counts.
                if (x1 <= e.x2 && x2 >= e.x1 && y1 <= e.y2 && y2 >= e.y1) return true;
            }
        }
    }
    return false;
}

// The serial must belong to a standing area, as the search result is not checked. Serials rise, so
// a binary search finds the position, which is the same in `list`.
void ColourAreaIndex::remove(uint32_t serial) {
    const auto at = std::lower_bound(serials.begin(), serials.end(), serial);
    const auto index = at - serials.begin();
    const ColourArea area = list[static_cast<size_t>(index)];
    for (int row = tileRow(area.y1); row <= tileRow(area.y2); ++row) {
        for (int column = tileColumn(area.x1); column <= tileColumn(area.x2); ++column) {
            std::erase_if(tiles[static_cast<size_t>(row * tilesAcross + column)],
                          [serial](const Entry& e) { return e.serial == serial; });
        }
    }
    list.erase(list.begin() + index);
    serials.erase(at);
}

// Serials are collected first because remove() changes the tiles this walk reads. An area in three
// searched tiles is collected three times; sorting brings the copies together for unique().
void ColourAreaIndex::forgetTouched(int x1, int y1, int x2, int y2) {
    // The areas touched, each once (an area lies in every tile it covers),
    // then forgotten.
    touched.clear();
    for (int row = tileRow(y1); row <= tileRow(y2); ++row) {
        for (int column = tileColumn(x1); column <= tileColumn(x2); ++column) {
            for (const Entry& e : tiles[static_cast<size_t>(row * tilesAcross + column)]) {
                if (x1 <= e.x2 && x2 >= e.x1 && y1 <= e.y2 && y2 >= e.y1) touched.push_back(e.serial);
            }
        }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const uint32_t serial : touched) remove(serial);
    // remove() does not count, so each area forgotten is counted here.
    changes += touched.size();
}

// Clearing an empty list leaves the revision alone. The right edge of -1 makes mayTouch() false
// for any box on the screen.
void ColourAreaIndex::clear() {
    if (list.empty()) return;
    list.clear();
    serials.clear();
    boxLeft = boxTop = 0;
    boxRight = boxBottom = -1;
    for (auto& tile : tiles) tile.clear();
    ++changes;
}
