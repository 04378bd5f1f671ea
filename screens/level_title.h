// The level title card.
#pragma once

#include <string>

const std::string& levelTitleText(int level);
int levelTitleColour(int level);
void showLevelTitle();
