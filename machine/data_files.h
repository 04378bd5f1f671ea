// The names of the game's data files, as it ships them: the sixteen level
// files and the logo picture, in the folder varna on drive C (the data path
// c:\varna\ that the game starts with). These are DOS names: the file layer
// finds them whatever the case of the host's files. Every part that names a
// data file takes the name from here: the game's readers, the recordings'
// checksum of the shipped data, the native hosts' search for drive C and
// the level tool.
#pragma once

#include <string>
#include <vector>

// Levels 0 to 15; after the last, the game starts again at 0.
inline constexpr int levelCount = 16;

// The folder of the shipped data on drive C.
inline constexpr const char* dataFolderName = "varna";

// The logo picture.
inline constexpr const char* logoDataName = "tarn.gfx";

// The file of level n: "LEV" + n + ".dat", as LEV0.dat and LEV15.dat.
std::string levelDataName(int level);

// The level a file's name is the file of (LEV12.dat, lev3.DAT), or -1 for a
// name that is no level file's: other letters, a leading 0, a number beyond
// the last level.
int levelOfDataName(const std::string& name);

// Every shipped data file, the levels in order and then the logo.
std::vector<std::string> shippedDataNames();
