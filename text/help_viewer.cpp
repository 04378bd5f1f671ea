#include "text/help_viewer.h"

// TODO(stub): replaced by the real implementation.

void showHelp() {}
void writeCentred(int16_t, int16_t, int16_t, const std::string&, int) {}
void drawRulesPage() {}
void drawRulesPage2() {}
void drawUpshotPage() {}
void drawKeysPage() {}
