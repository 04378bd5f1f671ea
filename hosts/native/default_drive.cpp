#include "hosts/native/default_drive.h"

#include <filesystem>
#include <system_error>

#include "hosts/native/host_system.h"
#include "machine/data_files.h"
#include "machine/host_paths.h"

// Where the data is installed, below the installation's prefix (the folder
// above the executable's own bin/ or games/): set by the build.
#ifndef VARNA_DATA_FROM_PREFIX
#define VARNA_DATA_FROM_PREFIX "share/varnastelle"
#endif

namespace fs = std::filesystem;

std::string defaultDriveC() {
    std::error_code error;
    const std::string own = executableFolder();
    if (own.empty()) return utf8Path(fs::current_path(error));
    const fs::path folder = hostPath(own);
    if (fs::is_directory(folder / dataFolderName, error)) return own;
    const fs::path installed = folder.parent_path() / VARNA_DATA_FROM_PREFIX;
    if (fs::is_directory(installed / dataFolderName, error)) return utf8Path(installed);
    return own;
}
