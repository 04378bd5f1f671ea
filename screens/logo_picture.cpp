#include "screens/logo_picture.h"

// TODO(stub): replaced by the real implementation.

void openLogoPicture(TextFile&) {}
void readLogoPicture(LogoDrawingStep) {}
void drawLargeLogoCell(int, int, int) {}
void drawSmallLogoCell(int, int, int) {}
void drawPanelLogo() {}
