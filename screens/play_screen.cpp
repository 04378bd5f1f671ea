#include "screens/play_screen.h"

// TODO(stub): replaced by the real implementation.

void drawPlayScreen() {}
void redrawLimitBars() {}
