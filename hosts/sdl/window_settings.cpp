/*
 * Finds, reads and rewrites the settings file. Reading and updating share one line splitter, so
 * they agree on which lines are settings and which are to be passed over. Writing reads the old
 * text first, changes only the known setting in it, and puts the result in place through a
 * temporary file. Failures to read fall back to the defaults, while failures to write are told to
 * the caller.
 */
#include "hosts/sdl/window_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "machine/host_paths.h"

namespace {

constexpr char colourAidName[] = "colour-aid";

std::string trimmed(const std::string& text) {
    // The carriage return is trimmed too, so a file with Windows line ends reads the same.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "name = value": the name and the value, or false for a comment, a blank
// line or anything else.
bool splitLine(const std::string& line, std::string& name, std::string& value) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') return false;
    // The first equals sign divides the line: "a = b = c" gives the name "a" and the value "b =
    // c".
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    name = trimmed(text.substr(0, equals));
    value = trimmed(text.substr(equals + 1));
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace

std::string windowSettingsPath(const char* xdg_config_home, const char* home, const char* appdata) {
    // The XDG rule: a relative XDG_CONFIG_HOME is not to be used.
    if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
        return std::string(xdg_config_home) + "/varnastelle/settings";
    }
    // An unset, empty or relative XDG_CONFIG_HOME falls through to here, and APPDATA counts only
    // when HOME is missing or empty as well.
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/varnastelle/settings";
    if (appdata != nullptr && appdata[0] != '\0') return std::string(appdata) + "\\varnastelle\\settings";
    return {};
}

WindowSettings parseWindowSettings(const std::string& text) {
    WindowSettings settings;
    for (const std::string& line : linesOf(text)) {
        std::string name, value;
        if (!splitLine(line, name, value) || name != colourAidName) continue;
        // Of several such lines the last "on" or "off" wins; any other value leaves what was found
        // before it.
        if (value == "on") settings.colourAid = true;
        if (value == "off") settings.colourAid = false;
    }
    return settings;
}

std::string updateWindowSettings(const std::string& text, const WindowSettings& settings) {
    const std::string colour_aid = std::string(colourAidName) + " = " + (settings.colourAid ? "on" : "off");
    std::string out;
    bool written = false;
    for (const std::string& line : linesOf(text)) {
        std::string name, value;
        if (splitLine(line, name, value) && name == colourAidName) {
            // The first such line is replaced where it stands and later ones are dropped. With
            // none, the setting is added at the end, so an empty text becomes that single line.
            if (written) continue;  // one line of it is enough
            out += colour_aid + "\n";
            written = true;
        } else {
            out += line + "\n";
        }
    }
    if (!written) out += colour_aid + "\n";
    return out;
}

WindowSettings readWindowSettings(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream file(hostPath(path), std::ios::binary);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return parseWindowSettings(text.str());
}

bool writeWindowSettings(const std::string& path, const WindowSettings& settings, std::string& error) {
    if (path.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    // Stays empty when there is no old file, and the new one then holds just the setting.
    std::string old_text;
    if (std::ifstream old(hostPath(path), std::ios::binary); old) {
        std::ostringstream text;
        text << old.rdbuf();
        old_text = text.str();
    }
    const std::filesystem::path file = hostPath(path);
    std::error_code folder_error;
    // A failure here is not reported by itself: opening the temporary file in that folder then
    // fails, and the check after close catches it.
    std::filesystem::create_directories(file.parent_path(), folder_error);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(hostPath(temporary), std::ios::binary | std::ios::trunc);
        out << updateWindowSettings(old_text, settings);
        // Closed before the check, because buffered text may meet a full disk only when it is
        // flushed.
        out.close();
        if (!out) {
            error = temporary + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
