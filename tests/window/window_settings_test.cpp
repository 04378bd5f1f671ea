// What the window keeps between runs: where its settings file is, what it
// reads from it, and how it writes it back.
#include "hosts/sdl/window_settings.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "hosts/sdl/window_settings_file.h"
#include "machine/host_paths.h"

namespace {

// The three variables come in as arguments, so the choice is tested without touching the process's
// own environment. An xdg that starts with a slash wins, then a home that is not empty, with
// .config added, then an appdata that is not empty, joined with backslashes. An empty string
// counts as unset at each step, and with nothing usable the path is empty, which a write reports
// as an error of its own.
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
        // A null pointer shows as "(unset)", so that a failure tells it from a variable set to the
        // empty string.
        EXPECT_EQ(windowSettingsPath(c.xdg, c.home, c.appdata), c.path)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)") << " "
            << (c.appdata ? c.appdata : "(unset)");
    }
}

// Only the exact value "on" turns the aid on. Blanks round the name and the value and a carriage
// return at the end are dropped, and a line that starts with # sets nothing.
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

// The first colour-aid line is rewritten where it stands, any later one is dropped, and with none
// a new line goes at the end. So "a = 1, colour-aid=off, b = 2" on three lines keeps its order,
// gets the line in its spaced form, and gains the line end that the last line lacked.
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

// Gives each test a new folder of its own under /tmp and removes it afterwards, so that lock files
// and links of one test cannot reach another.
class WindowSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // six X's.
        char name[] = "/tmp/varna-settings-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    // Links are removed as links: what they lead to, such as /dev/zero in one case below, is not
    // touched.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Binary, so that line ends are compared as they are on disk. A file that cannot be opened
    // gives an empty string, the same as an empty file.
    static std::string contentsOf(const std::string& path) {
        std::ifstream file(hostPath(path), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The names in a folder but the settings and their lock: what a write
    // left behind.
    static std::vector<std::string> strayFilesIn(const std::string& where) {
        std::vector<std::string> names;
        // The folder must exist, or the iterator throws. The lock is passed over because it stays
        // beside the settings after a write.
        for (const auto& entry : std::filesystem::directory_iterator(hostPath(where))) {
            const std::string name = utf8Path(entry.path().filename());
            if (name != "settings" && name != "settings.lock") names.push_back(name);
        }
        return names;
    }
    std::string folder;
};

TEST_F(WindowSettingsFile, IsWrittenWithItsFoldersAndReadBack) {
    // A configuration folder named beyond ASCII, in UTF-8 as host paths are.
    const std::string settings_folder = folder + "/J\u00f6rg's config/varnastelle";
    const std::string path = settings_folder + "/settings";
    // Starts with text in it, to show that a reading without trouble clears the message.
    std::string error = "stale";
    EXPECT_FALSE(readWindowSettings(path, error).colourAid);  // no file yet, and nothing wrong with that
    EXPECT_EQ(error, "");
    // Neither the configuration folder nor varnastelle in it exists yet, so this write has to make
    // both.
    ASSERT_TRUE(writeWindowSettings(path, WindowSettings{true}, error)) << error;
    EXPECT_TRUE(readWindowSettings(path, error).colourAid);
    EXPECT_EQ(error, "");
    {
        std::ofstream add(hostPath(path), std::ios::app);
        add << "kept = yes\n";
    }
    // The change has to start from what the file holds now: it finds on and turns it off, and the
    // line added by hand since the last write has to come through.
    ASSERT_TRUE(changeWindowSettings(
        path, [](WindowSettings& settings) { settings.colourAid = !settings.colourAid; }, error))
        << error;
    EXPECT_EQ(contentsOf(path), "colour-aid = off\nkept = yes\n");
    EXPECT_EQ(strayFilesIn(settings_folder), std::vector<std::string>{});
    // A new file is the player's alone.
    EXPECT_EQ(std::filesystem::status(hostPath(path)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(WindowSettingsFile, KeepsTheFilesPermissionsAndWritesThroughALink) {
    // The player keeps the settings among their own files, linked into place.
    std::filesystem::create_directories(folder + "/dotfiles");
    std::filesystem::create_directories(folder + "/config/varnastelle");
    const std::string own = folder + "/dotfiles/varnastelle-settings", path = folder + "/config/varnastelle/settings";
    std::ofstream(own) << "# mine\ncolour-aid = off\n";
    // Read rights for group and others set this file apart from a new one, which only its owner
    // can read and write, so a write that replaced it with fresh permissions would show.
    std::filesystem::permissions(own, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    // A relative link is resolved from the folder it stands in: two steps up from
    // config/varnastelle is the test's folder.
    std::filesystem::create_symlink("../../dotfiles/varnastelle-settings", path);
    std::string error;
    ASSERT_TRUE(writeWindowSettings(path, WindowSettings{true}, error)) << error;
    // Renaming a new file over the path itself would put a plain file in the link's place and
    // leave the player's own file with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(contentsOf(own), "# mine\ncolour-aid = on\n");
    EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_TRUE(readWindowSettings(path, error).colourAid) << error;
}

// Files that are not the window's settings: each is refused when read, with
// one line naming it and the reason, and the defaults go on; F12 then
// leaves it as it is (the choice is not kept) rather than lose what it
// holds or hang on it.
TEST_F(WindowSettingsFile, RefusesWhatIsNotASettingsFileAndLeavesIt) {
    struct Case {
        const char* name;
        // Puts the odd file at the path. An ASSERT inside leaves only this function, not the test.
        std::function<void(const std::string& path)> make;
        std::string reason;
        std::string leadsTo;  // the file a link leads to, as F12's message names it
    };
    const std::string big(static_cast<size_t>(64 * 1024 + 1), '#');
    // The last size is 65537 marks plus the 16 bytes of "colour-aid = on" with its line end, 65553
    // in all. That file opens with a valid line, so a reader that took the first part of it would
    // report the aid on.
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file (a FIFO)",
         ""},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "not a regular file (a folder)",
         ""},
        {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file (a character device)", " (a link to /dev/zero)"},
        {"sparse gigabyte", [](const std::string& p) { std::filesystem::resize_file((std::ofstream(p), p), 1 << 30); },
         "1073741824 bytes, more than a settings file's 65536", ""},
        {"a byte too large", [&big](const std::string& p) { std::ofstream(p) << "colour-aid = on\n"
                                                                             << big; },
         "65553 bytes, more than a settings file's 65536", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string where = folder + "/" + c.name, path = where + "/settings";
        std::filesystem::create_directories(where);
        c.make(path);
        // Looks at the link itself and does not follow it, so the device case checks that the link
        // is still a link.
        const auto type_before = std::filesystem::symlink_status(path).type();
        // Asked only of regular files, since file_size throws for a folder or a FIFO; 0 stands for
        // no size to compare.
        const auto size_before = std::filesystem::is_regular_file(path) ? std::filesystem::file_size(path) : 0;
        std::string error;
        // An ordinary blocking open of the FIFO would wait here for a writer that never comes, and
        // /dev/zero has no end to read to.
        EXPECT_FALSE(readWindowSettings(path, error).colourAid);
        EXPECT_EQ(error, path + ": " + c.reason);
        EXPECT_FALSE(writeWindowSettings(path, WindowSettings{true}, error));
        EXPECT_EQ(error, path + c.leadsTo + ": " + c.reason + "; it is left as it is");
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type_before);
        if (size_before != 0) {
            EXPECT_EQ(std::filesystem::file_size(path), size_before);
        }
        EXPECT_EQ(strayFilesIn(where), std::vector<std::string>{});
    }
}

TEST_F(WindowSettingsFile, ReadsAndRewritesAFileOfTheLargestSize) {
    const std::string path = folder + "/settings";
    // With 16 bytes a line the filling stops at exactly 65520 bytes, 4095 lines, and the 16 bytes
    // of the colour-aid line bring it to 65536.
    const std::string line = "# " + std::string(13, '.') + "\n";  // 16 bytes
    std::string text;
    while (text.size() < 64 * 1024 - 16) text += line;
    text += "colour-aid = on\n";
    ASSERT_EQ(text.size(), 64u * 1024u);
    std::ofstream(path, std::ios::binary) << text;
    std::string error;
    EXPECT_TRUE(readWindowSettings(path, error).colourAid);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(writeWindowSettings(path, WindowSettings{false}, error)) << error;
    EXPECT_EQ(contentsOf(path), text.substr(0, text.size() - 16) + "colour-aid = off\n");
}

TEST_F(WindowSettingsFile, SaysWhyItCannotBeWritten) {
    struct Case {
        const char* name;
        std::string path;
        std::string error;  // what the one line says
    };
    // A name the folder takes, with room for its lock's name beside it, but
    // not for its temporary's (eleven characters more).
    const std::string long_name(249, 'n');
    // A plain file named config, so that no folder can be made below it.
    std::ofstream(folder + "/config") << "";
    // The long name has 249 characters: 254 with ".lock", 260 with the temporary's eleven more,
    // and common file systems take 255.
    const Case cases[] = {
        {"a file where the folder should be", folder + "/config/varnastelle/settings",
         folder + "/config/varnastelle: Not a directory"},
        {"a temporary's name too long", folder + "/" + long_name, folder + "/" + long_name + ": File name too long"},
        {"no path at all", "", "none of XDG_CONFIG_HOME, HOME and APPDATA is set"},
        {"a link to nothing", folder + "/dangling",
         folder + "/dangling: a link that leads nowhere (No such file or directory); it is left as it is"},
        {"a lock that is no file", folder + "/locked", folder + "/locked.lock: not a regular file (a FIFO)"},
    };
    std::filesystem::create_symlink(folder + "/nowhere", folder + "/dangling");
    ASSERT_EQ(mkfifo((folder + "/locked.lock").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(writeWindowSettings(c.path, WindowSettings{true}, error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/dangling"));
    // No temporary may remain. The long name's lock does, since the lock is taken before the
    // temporary is tried, while the dangling link is refused without leaving a lock. Sorted
    // because a folder is listed in no set order.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"config", "dangling", "locked.lock", long_name + ".lock"}));
}

// The lock is the one every window takes: flock on the file beside the
// settings, held until the lock goes.
TEST_F(WindowSettingsFile, HoldsTheLockBesideTheSettings) {
    const std::string path = folder + "/settings";
    // In an optional, so that the test can end the lock's life with reset() while the rest of its
    // scope goes on.
    std::optional<SettingsLock> lock(std::in_place);
    std::string error;
    ASSERT_TRUE(lock->take(path, error)) << error;
    // Opened without O_CREAT, so it succeeds only if take() has made the file. A flock belongs to
    // the open file and not to the process, so this second opening competes with the first as
    // another window's would.
    const int other = open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);  // another window's
    ASSERT_GE(other, 0);
    // LOCK_NB makes a refusal come back at once; without it the call would wait for a lock that
    // this same thread holds.
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    lock.reset();
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

}  // namespace
