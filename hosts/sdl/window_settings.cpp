/*
 * Finds, reads and rewrites a small text file of settings. Parsing and updating work on plain
 * strings, and the read and change functions put file access around them. A change runs in a fixed
 * order: resolve a link, make the folder, take the lock, read, modify, replace. The text read
 * under the lock serves both for parsing and as the base of the new file, which is how unknown
 * lines survive.
 */
#include "hosts/sdl/window_settings.h"

#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "hosts/sdl/window_settings_file.h"
#include "machine/host_paths.h"

namespace {

constexpr char colourAidName[] = "colour-aid";

// Dropping '\r' too lets a file with Windows line ends parse the same; text of blanks alone gives
// an empty string.
std::string trimmed(const std::string& text) {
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
    // The first '=' divides the line, so a value may hold more of them: "a = b=c" gives "a" and
    // "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    name = trimmed(text.substr(0, equals));
    value = trimmed(text.substr(equals + 1));
    return true;
}

// The file a settings path stands for: the path itself, or where it leads
// when it is a link. A link to nothing is not followed, and not replaced.
bool fileBehind(const std::string& path, std::string& file, std::string& error) {
    const std::filesystem::path named = hostPath(path);
    std::error_code link_error;
    // A path that does not exist yet is no link either, so it passes through as it is and the file
    // can be created there.
    if (!std::filesystem::is_symlink(named, link_error)) {
        file = path;
        return true;
    }
    // canonical follows a whole chain of links and fails when the end does not exist, which is how
    // a dangling link is noticed.
    const std::filesystem::path target = std::filesystem::canonical(named, link_error);
    if (link_error) {
        error = path + ": a link that leads nowhere (" + link_error.message() + "); it is left as it is";
        return false;
    }
    file = utf8Path(target);
    return true;
}

// A last line without '\n' still counts, and a final '\n' adds no empty line after it.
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
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/varnastelle/settings";
    if (appdata != nullptr && appdata[0] != '\0') return std::string(appdata) + "\\varnastelle\\settings";
    return {};
}

// The last line with a known value wins, while a value other than "on" or "off" changes nothing.
WindowSettings parseWindowSettings(const std::string& text) {
    WindowSettings settings;
    for (const std::string& line : linesOf(text)) {
        std::string name, value;
        if (!splitLine(line, name, value) || name != colourAidName) continue;
        if (value == "on") settings.colourAid = true;
        if (value == "off") settings.colourAid = false;
    }
    return settings;
}

// The first line of the setting is rewritten where it stands, later ones are dropped, and one is
// appended if there was none. With the setting on, "colour-aid = off", "x = 1", "colour-aid = on"
// becomes "colour-aid = on", "x = 1".
std::string updateWindowSettings(const std::string& text, const WindowSettings& settings) {
    const std::string colour_aid = std::string(colourAidName) + " = " + (settings.colourAid ? "on" : "off");
    std::string out;
    bool written = false;
    for (const std::string& line : linesOf(text)) {
        std::string name, value;
        if (splitLine(line, name, value) && name == colourAidName) {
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

WindowSettings readWindowSettings(const std::string& path, std::string& error) {
    error.clear();
    if (path.empty()) return {};
    std::string text;
    if (readSettingsFile(path, text, error) != SettingsFileRead::read) return {};
    return parseWindowSettings(text);
}

bool changeWindowSettings(const std::string& path, const std::function<void(WindowSettings&)>& change,
                          std::string& error) {
    if (path.empty()) {
        error = "none of XDG_CONFIG_HOME, HOME and APPDATA is set";
        return false;
    }
    std::string file;
    if (!fileBehind(path, file, error)) return false;
    // What goes wrong is said of the file the player knows, and where it leads.
    auto named = [&](std::string& message) {
        // Only a message that begins with the resolved file's name is reworded; the false returned
        // lets callers fail in one statement.
        if (file != path && message.compare(0, file.size(), file) == 0) {
            message = path + " (a link to " + file + ")" + message.substr(file.size());
        }
        return false;
    };
    const std::filesystem::path folder = hostPath(file).parent_path();
    std::error_code folder_error;
    std::filesystem::create_directories(folder, folder_error);
    if (folder_error) {
        error = utf8Path(folder) + ": " + folder_error.message();
        return false;
    }
    // Taken before the read and held in scope past the replacement, since a read made earlier
    // could miss another window's change and then write over it.
    SettingsLock lock;
    if (!lock.take(file, error)) return named(error);
    std::string text;
    // Only a refusal stops here: a file not there yet goes on with defaults, and the replacement
    // below creates it.
    if (readSettingsFile(file, text, error) == SettingsFileRead::refused) {
        error += "; it is left as it is";
        return named(error);
    }
    WindowSettings settings = parseWindowSettings(text);
    change(settings);
    if (!replaceSettingsFile(file, updateWindowSettings(text, settings), error)) return named(error);
    return true;
}

bool writeWindowSettings(const std::string& path, const WindowSettings& settings, std::string& error) {
    return changeWindowSettings(
        path, [&settings](WindowSettings& in_file) { in_file = settings; }, error);
}
