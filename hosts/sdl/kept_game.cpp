/*
 * Works out where the unfinished game's recording lives and looks after that file: finding it,
 * making its folder, renaming it or deleting it. The path from keptGamePath is handed back in to
 * the other functions, which hold no state. File system failures come back as error codes turned
 * into one line of text, not as exceptions.
 */
#include "hosts/sdl/kept_game.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "hosts/native/host_system.h"
#include "machine/host_paths.h"

namespace {

constexpr const char* keptName = "unfinished-game.rec";

}  // namespace

// The first usable value wins. With XDG_STATE_HOME "state" and HOME "/home/u", the relative value
// is passed over and the result is /home/u/.local/state/varnastelle/unfinished-game.rec.
std::string keptGamePath(const char* xdg_state_home, const char* home, const char* local_app_data) {
    // The XDG rule: a relative XDG_STATE_HOME is not to be used.
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
        return std::string(xdg_state_home) + "/varnastelle/" + keptName;
    }
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/varnastelle/" + keptName;
    if (local_app_data != nullptr && local_app_data[0] != '\0') {
        return std::string(local_app_data) + "\\varnastelle\\" + keptName;
    }
    return {};
}

bool keptGameFound(const std::string& path) {
    std::error_code error;
    // A path that cannot be examined counts as no kept game, as the error is dropped.
    return !path.empty() && std::filesystem::exists(hostPath(path), error);
}

bool makeKeptGameFolder(const std::string& path, std::string& error) {
    const std::filesystem::path folder = hostPath(path).parent_path();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // A folder that exists already sets no error, so this can be called repeatedly.
    if (!made) return true;
    error = "cannot keep the game in " + utf8Path(folder) + ": " + made.message();
    return false;
}

std::string putKeptGameAside(const std::string& path, std::string& error) {
    const std::tm local = localTimeOf(std::time(nullptr));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path from = hostPath(path);
    const std::filesystem::path to =
        from.parent_path() / hostPath(std::string("unfinished-game-unplayable-") + stamp + ".rec");
    std::error_code moved;
    std::filesystem::rename(from, to, moved);
    if (!moved) return utf8Path(to);
    error = "cannot move " + path + " aside: " + moved.message();
    return {};
}

bool removeKeptGame(const std::string& path, std::string& error) {
    std::error_code removed;
    std::filesystem::remove(hostPath(path), removed);
    // A file that is already gone is no error either, so this succeeds then too.
    if (!removed) return true;
    error = "cannot remove the finished game's " + path + ": " + removed.message();
    return false;
}
