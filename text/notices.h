// The turns-used-up notice, the colour census and the farewell line.
#pragma once

void showTurnsUsedUpNotice();
void showColourCensus();
[[noreturn]] void showFarewell();
