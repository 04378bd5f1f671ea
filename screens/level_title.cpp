#include "screens/level_title.h"

#include "game/game_state.h"
#include "machine/graphics.h"

namespace {

struct LevelTitle {
    std::string text;  // trailing blanks are part of the title
    int colour;
};

// Each level's title in the colour of its number counted down from white;
// level 15 is dark grey so it shows on the black screen. The colours stand as
// they are also where the name says otherwise (Aqua in red, Red in cyan).
const LevelTitle levelTitles[16] = {
    {"White Level.  Difficulty  > 0. ", 15},       {"Yellow Level.  Difficulty  > 1. ", 14},
    {"Light Purple Level.  Difficulty  > 2.", 13}, {"Light Red Level.  Difficulty  > 3. ", 12},
    {"Light Aqua Level.  Difficulty  > 4.  ", 11}, {"Light Green Level.  Difficulty  > 5.", 10},
    {"Light Blue Level.  Difficulty  > 6. ", 9},   {"Dark Grey Level.  Difficulty  > 7. ", 8},
    {"Light Grey Level.  Difficulty  > 8.", 7},    {"Brown Level.  Difficulty  > 9.", 6},
    {"Purple Level.  Difficulty  > 10.", 5},       {"Aqua Level.  Difficulty  > 11.", 4},
    {"Red Level.  Difficulty  > 12.", 3},          {"Green Purple Level.  Difficulty  > 13.", 2},
    {"Blue Level.  Difficulty  > 14.", 1},         {"Black Level.  Difficulty  > 15.", 8},
};

bool isLevelNumber(int level) { return level >= 0 && level < 16; }

}  // namespace

const std::string& levelTitleText(int level) {
    static const std::string none;
    return isLevelNumber(level) ? levelTitles[level].text : none;
}

int levelTitleColour(int level) { return isLevelNumber(level) ? levelTitles[level].colour : 15; }

void showLevelTitle() {
    // The title stays in the top-left corner as the level's heading.
    clearViewport();
    setColour(levelTitleColour(gameState.level));
    drawText(levelTitleText(gameState.level));
}
