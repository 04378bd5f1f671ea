// The names of the shipped data files, and which level a file's name is.

#include "machine/data_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DataFiles, NamesEveryShippedFileAsTheDataFolderHoldsIt) {
    std::vector<std::string> expected;
    // The order counts as well as the names: level files run by number, so LEV10.dat follows
    // LEV9.dat, not LEV1.dat, and tarn.gfx comes last.
    for (const char* name : {"LEV0.dat", "LEV1.dat", "LEV2.dat", "LEV3.dat", "LEV4.dat", "LEV5.dat", "LEV6.dat",
                             "LEV7.dat", "LEV8.dat", "LEV9.dat", "LEV10.dat", "LEV11.dat", "LEV12.dat", "LEV13.dat",
                             "LEV14.dat", "LEV15.dat", "tarn.gfx"}) {
        expected.push_back(name);
    }
    EXPECT_EQ(shippedDataNames(), expected);
    EXPECT_EQ(levelDataName(12), "LEV12.dat");
    EXPECT_EQ(std::string(dataFolderName), "varna");
    // Going from number to name and back must give the same level, for 0 up to levelCount - 1.
    for (int level = 0; level < levelCount; ++level) EXPECT_EQ(levelOfDataName(levelDataName(level)), level);
}

TEST(DataFiles, TellsTheLevelOfALevelFilesNameInAnyCase) {
    struct Case {
        const char* name;
        int level;
    };
    // -1 means the name belongs to no level. Only letter case may vary: a leading zero as in
    // LEV01.dat is refused, and LEV16.dat is one past the last level.
    const Case cases[] = {
        {"LEV0.dat", 0},   {"lev15.DAT", 15}, {"Lev7.Dat", 7},   {"LEV16.dat", -1}, {"LEV99.dat", -1},
        {"LEV01.dat", -1}, {"LEV.dat", -1},   {"LEV123.dat", -1}, {"LEVx.dat", -1}, {"LEV-1.dat", -1},
        {"LEV 1.dat", -1}, {"LEV1.da", -1},   {"LEV1.datx", -1}, {"XLEV1.dat", -1}, {"tarn.gfx", -1},
        {"", -1},
    };
    // The quotes keep the empty name visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(levelOfDataName(c.name), c.level) << '"' << c.name << '"';
}

}  // namespace
