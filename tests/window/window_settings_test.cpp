// What the window keeps between runs: where its settings file is, what it
// reads from it, and how it writes it back.
#include "hosts/sdl/window_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/host_paths.h"

namespace {

// Each row hands over three environment values, nullptr for a variable that is not set and "" for
// one that is set but empty. The rows pin the order of choice: an XDG folder that starts with a
// slash, then HOME, then APPDATA. With nothing usable left the path is empty. "C:\xdg" is passed
// over like "relative/config", so that row ends in the APPDATA folder.
TEST(WindowSettings, LivesUnderXdgConfigHomeOrHomesConfigFolderOrWindowsAppData) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* appdata;
        const char* path;
    };
    const Case cases[] = {
        {"/x/config", "/home/p", nullptr, "/x/config/varnastelle/settings"},
        {"", "/home/p", nullptr, "/home/p/.config/varnastelle/settings"},
        {nullptr, "/home/p", nullptr, "/home/p/.config/varnastelle/settings"},
        {"relative/config", "/home/p", nullptr, "/home/p/.config/varnastelle/settings"},  // not to be used
        {"/x/config", nullptr, nullptr, "/x/config/varnastelle/settings"},
        {nullptr, "", nullptr, ""},
        {nullptr, nullptr, nullptr, ""},
        // Windows sets neither XDG_CONFIG_HOME nor HOME, but APPDATA.
        {nullptr, nullptr, "C:\\Users\\p\\AppData\\Roaming", "C:\\Users\\p\\AppData\\Roaming\\varnastelle\\settings"},
        {"C:\\xdg", nullptr, "C:\\Users\\p\\AppData\\Roaming", "C:\\Users\\p\\AppData\\Roaming\\varnastelle\\settings"},
        {nullptr, "/home/p", "C:\\Roaming", "/home/p/.config/varnastelle/settings"},
        {nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowSettingsPath(c.xdg, c.home, c.appdata), c.path)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)") << " "
            << (c.appdata ? c.appdata : "(unset)");
    }
}

// Blanks around name and value, and a CR before the line end, do not matter, but the name must
// match in full: "colour aid" is another name and leaves the default, off. Lines with other names
// are passed over without spoiling the one that counts.
TEST(WindowSettings, ReadsTheColourAidLine) {
    struct Case {
        const char* text;
        bool colourAid;
    };
    const Case cases[] = {
        {"", false},
        {"colour-aid = on\n", true},
        {"colour-aid=on", true},  // no line end
        {"  colour-aid   =   on  \r\n", true},
        {"colour-aid = off\n", false},
        {"colour-aid = yes\n", false},  // not a value it knows: the default
        {"# colour-aid = on\n", false},
        {"colour-aid = on\ncolour-aid = off\n", false},  // the last one counts
        {"scale = 3\ncolour-aid = on\nother\n", true},
        {"colour aid = on\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(parseWindowSettings(c.text).colourAid, c.colourAid) << c.text;
}

// The line is rewritten where it first stands and added at the end when there is none. Later
// duplicates are dropped, which matters because the reader lets the last one count: an old "off"
// further down would undo a new "on". A last line without a line end, like "b = 2", is given one.
TEST(WindowSettings, WritesItsLineAndKeepsEveryOther) {
    struct Case {
        const char* before;
        bool colourAid;
        const char* after;
    };
    const Case cases[] = {
        {"", true, "colour-aid = on\n"},
        {"colour-aid = on\n", false, "colour-aid = off\n"},
        {"# mine\nscale = 3\n", true, "# mine\nscale = 3\ncolour-aid = on\n"},
        {"a = 1\ncolour-aid=off\nb = 2", true, "a = 1\ncolour-aid = on\nb = 2\n"},
        {"colour-aid = on\nx\ncolour-aid = off\n", true, "colour-aid = on\nx\n"},
    };
    for (const Case& c : cases) {
        WindowSettings settings;
        settings.colourAid = c.colourAid;
        EXPECT_EQ(updateWindowSettings(c.before, settings), c.after) << c.before;
    }
}

// Gives each test a folder of its own, so no test sees a settings file left by another.
class WindowSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/varna-settings-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

// The order of steps matters: reading before the file exists must give the default, the first
// write must create both missing folders, and the second must keep a line it did not write itself.
TEST_F(WindowSettingsFile, IsWrittenWithItsFoldersAndReadBack) {
    // A configuration folder named beyond ASCII, in UTF-8 as host paths are.
    const std::string path = folder + "/J\u00f6rg's config/varnastelle/settings";
    EXPECT_FALSE(readWindowSettings(path).colourAid);  // no file yet
    std::string error;
    ASSERT_TRUE(writeWindowSettings(path, WindowSettings{true}, error)) << error;
    EXPECT_TRUE(readWindowSettings(path).colourAid);
    {
        // The inner block closes the stream, so the added line is on disk before the next write
        // reads the file.
        std::ofstream add(hostPath(path), std::ios::app);
        add << "kept = yes\n";
    }
    ASSERT_TRUE(writeWindowSettings(path, WindowSettings{false}, error)) << error;
    std::ifstream file(hostPath(path));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "colour-aid = off\nkept = yes\n");
    // A write that succeeds must leave no ".new" file beside the settings.
    EXPECT_FALSE(std::filesystem::exists(hostPath(path + ".new")));
}

TEST_F(WindowSettingsFile, SaysWhyItCannotBeWritten) {
    // A file stands where the folder should be.
    std::ofstream(folder + "/config") << "";
    std::string error;
    EXPECT_FALSE(writeWindowSettings(folder + "/config/varnastelle/settings", WindowSettings{true}, error));
    EXPECT_NE(error.find("settings"), std::string::npos) << error;
    // Emptied so that the last check cannot pass on the message of the first failure.
    error.clear();
    EXPECT_FALSE(writeWindowSettings("", WindowSettings{true}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
