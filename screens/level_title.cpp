#include "screens/level_title.h"

// TODO(stub): replaced by the real implementation.

const std::string& levelTitleText(int) { static const std::string s; return s; }
int levelTitleColour(int) { return 15; }
void showLevelTitle() {}
void pauseGame() {}
