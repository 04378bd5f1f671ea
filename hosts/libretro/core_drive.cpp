/*
 * Settles which host folder is the game's drive C, and makes and fills one where the frontend's
 * system folder does not serve. Each open begins with close, so one object has at most one folder
 * of its own. own_ is set only for a folder made here, and close deletes by it alone: a player's
 * folder leaves it empty and stays untouched.
 */
#include "hosts/libretro/core_drive.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "hosts/libretro/embedded_data.h"
#include "machine/host_paths.h"

namespace fs = std::filesystem;

namespace {

bool holdsVarnaFolder(const char* system_folder) {
    if (system_folder == nullptr || *system_folder == '\0') return false;
    std::error_code error;
    // With the error code a path that cannot be looked at counts as no folder, instead of
    // throwing.
    return fs::is_directory(hostPath(system_folder) / "varna", error);
}

// A new folder of a name no other has (create_directory fails on one that
// exists, so no other process's folder is ever taken over), for this
// account alone.
bool makeOwnFolder(fs::path& made, std::string& why) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) {
        why = "no folder for temporary files: " + error.message();
        return false;
    }
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = temporary / ("varnastelle-core-" + std::to_string(entropy()));
        // False without an error means the name is taken, and the next random number is tried; an
        // error ends the loop.
        if (fs::create_directory(candidate, error)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
            made = candidate;
            return true;
        }
        if (error) break;
    }
    why = "cannot make a folder in " + utf8Path(temporary) + (error ? ": " + error.message() : "");
    return false;
}

bool writeFile(const fs::path& path, const EmbeddedFile& file) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes), static_cast<std::streamsize>(file.size));
    // Flushed before the answer, so a fault that shows only when the buffered bytes go out is
    // counted too.
    return static_cast<bool>(out.flush());
}

}  // namespace

bool CoreDrive::open(const char* system_folder, std::string& error) {
    close();
    if (holdsVarnaFolder(system_folder)) {
        folder_ = system_folder;
        return true;
    }
    fs::path made;
    if (!makeOwnFolder(made, error)) return false;
    // Set before any file is written, so that the close after a failed write finds the half-filled
    // folder and removes it.
    own_ = utf8Path(made);
    folder_ = own_;
    std::error_code failed;
    fs::create_directory(made / "varna", failed);
    for (size_t i = 0; i < embeddedFileCount && !failed; ++i) {
        if (!writeFile(made / "varna" / embeddedFiles[i].name, embeddedFiles[i]))
            failed = std::make_error_code(std::errc::io_error);
    }
    if (failed) {
        // The message has to be built before close, which empties own_.
        error = "cannot write the game's files into " + own_ + ": " + failed.message();
        close();
        return false;
    }
    return true;
}

void CoreDrive::close() {
    if (!own_.empty()) {
        std::error_code ignored;
        fs::remove_all(hostPath(own_), ignored);
    }
    own_.clear();
    folder_.clear();
}
