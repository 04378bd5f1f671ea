// The play screen: the board with the cursor block and the status panel.
#pragma once

void drawPlayScreen();
void redrawLimitBars();
