#include "text/settings_menu.h"

// TODO(stub): replaced by the real implementation.

void runSettingsMenu(Settings&) {}
