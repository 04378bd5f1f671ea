#include "screens/title_sequence.h"

// TODO(stub): replaced by the real implementation.

void runTitleSequence() {}
