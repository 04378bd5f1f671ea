// The core's drive C. Where the frontend's system folder holds a varna
// folder (a player's own level files), that system folder is drive C, so
// the game's data path c:\varna\ is that folder. Else the shipped files
// built into the core are put into a folder of the core's own, readable by
// the player's account alone, which goes when the game is unloaded: the
// machine's file layer then reads them exactly as it reads the installed
// game's (folders, case, sizes and faults alike).
#pragma once

#include <string>

class CoreDrive {
public:
    CoreDrive() = default;
    CoreDrive(const CoreDrive&) = delete;
    CoreDrive& operator=(const CoreDrive&) = delete;
    ~CoreDrive() { close(); }

    // system_folder may be null or empty (the frontend has none). False,
    // with the reason, when the built-in files cannot be put in place.
    bool open(const char* system_folder, std::string& error);
    // Removes the core's own folder, if it made one.
    void close();
    const std::string& folder() const { return folder_; }
    bool builtIn() const { return !own_.empty(); }

private:
    std::string folder_;  // drive C, UTF-8
    std::string own_;     // the folder made for the built-in files, if any
};
