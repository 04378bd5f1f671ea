#include "text/notices.h"
#include "platform/machine.h"

// TODO(stub): replaced by the real implementation.

void showTurnsUsedUpNotice() {}
void showColourCensus() {}
void showFarewell() { stopProgram(0); }
