/*
 * Answers the few questions that Windows and POSIX systems answer differently, the code being
 * picked when the program is built. The Windows half asks in wide characters and hands back UTF-8,
 * while the other half passes the path's bytes on unchanged. Nothing is remembered between calls.
 * On Windows, output printed before useParentConsole has run does not reach the parent's console.
 */
#include "hosts/native/host_system.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include <cstdio>
#include <vector>
#endif

std::tm localTimeOf(std::time_t moment) {
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &moment);
#else
    localtime_r(&moment, &local);
#endif
    return local;
}

#if defined(_WIN32)

namespace {

std::string utf8Of(const std::wstring& text) {
    if (text.empty()) return {};
    // This first call only measures. The length is passed explicitly, so no terminating null is
    // counted, and a failed conversion gives 0 and so an empty string.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    }
    return out;
}

bool leadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::string executableFolder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer's size means the name was cut off, since a whole name
        // leaves room for its null.
        if (length < name.size()) {
            const std::wstring path(name.data(), length);
            const size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::string() : utf8Of(path.substr(0, slash));
        }
        name.resize(name.size() * 2);  // a long path: try again with more room
    }
}

void useParentConsole() {
    // One stream already sent to a file or pipe is enough to leave both as they are.
    if (leadsSomewhere(STD_OUTPUT_HANDLE) || leadsSomewhere(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* reopened = nullptr;
    freopen_s(&reopened, "CONOUT$", "w", stdout);
    freopen_s(&reopened, "CONOUT$", "w", stderr);
}

#else

std::string executableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path().string();  // Linux's names are the bytes as they are
}

void useParentConsole() {}

#endif
