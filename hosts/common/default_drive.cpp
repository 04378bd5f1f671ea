#include "hosts/common/default_drive.h"

#include <filesystem>
#include <system_error>

#include "hosts/common/host_system.h"

// Where the data is installed, below the installation's prefix (the folder
// above the executable's own bin/ or games/): set by the build.
#ifndef VARNA_DATA_FROM_PREFIX
#define VARNA_DATA_FROM_PREFIX "share/varnastelle"
#endif

namespace fs = std::filesystem;

std::string defaultDriveC() {
    std::error_code error;
    const std::string own = executableFolder();
    if (own.empty()) return fs::current_path(error).string();
    const fs::path folder = own;
    if (fs::is_directory(folder / "varna", error)) return folder.string();
    const fs::path installed = folder.parent_path() / VARNA_DATA_FROM_PREFIX;
    if (fs::is_directory(installed / "varna", error)) return installed.string();
    return folder.string();
}
