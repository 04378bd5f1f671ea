#include "game/level.h"
#include "platform/graphics.h"

// TODO(stub): replaced by the real implementation.

int32_t clockStamp() { return 0; }
std::string levelFileName(int level) { return settings.dataPath + "LEV" + std::to_string(level) + ".dat"; }
void loadLevelFile(const std::string&, Board&) {}
void startLevel() { setGraphicsMode(graphicsMode); }
