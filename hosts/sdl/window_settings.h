// What the window keeps between runs (only the colour aid so far), in a
// small text file of "name = value" lines under the user's configuration
// folder: $XDG_CONFIG_HOME/varnastelle/settings, or
// ~/.config/varnastelle/settings when XDG_CONFIG_HOME is not set, or on
// Windows, where neither is, %APPDATA%\varnastelle\settings. Lines it
// does not know are kept as they are when it writes the file again. Paths
// are UTF-8 (machine/host_paths.h).
#pragma once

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

// Reading and writing the file itself; writing makes its folder and
// replaces the file whole, so that a crash leaves the old one or the new.
WindowSettings readWindowSettings(const std::string& path);
bool writeWindowSettings(const std::string& path, const WindowSettings& settings, std::string& error);
