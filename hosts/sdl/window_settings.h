// What the window keeps between runs (only the colour aid so far), in a
// small text file of "name = value" lines under the user's configuration
// folder: $XDG_CONFIG_HOME/varnastelle/settings, or
// ~/.config/varnastelle/settings when XDG_CONFIG_HOME is not set, or on
// Windows, where neither is, %APPDATA%\varnastelle\settings. Lines it
// does not know are kept as they are when it writes the file again. Paths
// are UTF-8 (machine/host_paths.h).
#pragma once

#include <functional>
#include <string>

struct WindowSettings {
    bool colourAid = false;
};

// The file's path from the environment's values (any may be null or
// empty); empty when there is none of them (nothing is then kept).
std::string windowSettingsPath(const char* xdg_config_home, const char* home, const char* appdata = nullptr);

// The settings a file's text holds; what is missing or unreadable keeps
// its default.
WindowSettings parseWindowSettings(const std::string& text);
// The file's text with the settings written into it, every other line as it
// was.
std::string updateWindowSettings(const std::string& text, const WindowSettings& settings);

// The settings the file holds. A file that is not there gives the defaults
// and no error; one that is refused (not a regular file, more than 64 KiB,
// unreadable: window_settings_file.h) gives the defaults and says why in
// `error`, one line naming the file.
WindowSettings readWindowSettings(const std::string& path, std::string& error);

// Changes the settings in the file: makes its folder, takes the settings'
// lock (so that two windows changing it at once change it one after the
// other, and neither loses the other's line or the player's own), reads
// the file, lets `change` change what it holds, and replaces the file whole
// with every other line as it was. A file that would be refused when read
// is left as it is, and the change is not kept: one that is not a regular
// file or is far larger than any settings the window writes is not the
// window's, and replacing it would lose what it holds. A link is followed,
// and the file it leads to is replaced (a player's link into a folder of
// their own settings stays). False, with `error` one line, when the change
// is not kept.
bool changeWindowSettings(const std::string& path, const std::function<void(WindowSettings&)>& change,
                          std::string& error);
// The same, with every setting as `settings` has it.
bool writeWindowSettings(const std::string& path, const WindowSettings& settings, std::string& error);
