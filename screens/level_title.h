// The level title card and the pause screen.
#pragma once

#include <string>

const std::string& levelTitleText(int level);
int levelTitleColour(int level);
void showLevelTitle();
void pauseGame();
