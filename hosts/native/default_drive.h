// Where drive C is when no --drive-c is given: the game's own folder, the
// one that holds varna/ with the shipped data. In the build tree that is the
// folder of the executable (on Windows, the folder of varnastelle.exe, which
// holds varna/ beside it); after installation it is the package's data
// folder (<prefix>/share/varnastelle, or <prefix>/share/games/varnastelle for
// the Debian package), found from the executable's place.
#pragma once

#include <string>

std::string defaultDriveC();
