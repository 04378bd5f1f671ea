#include "hosts/common/default_drive.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string defaultDriveC() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path(error).string();
    const fs::path folder = executable.parent_path();
    if (fs::is_directory(folder / "varna", error)) return folder.string();
    const fs::path installed = folder.parent_path() / "share" / "varnastelle";
    if (fs::is_directory(installed / "varna", error)) return installed.string();
    return folder.string();
}
