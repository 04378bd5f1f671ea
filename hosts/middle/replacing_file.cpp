/*
 * Writes a file so that its target name holds either the old content or the new, not a
 * half-written mixture. Bytes go to a temporary file beside the target; commit syncs it and
 * renames it over the target, and appends after that go on through the same open handle. The first
 * half of the code serves Windows, the second POSIX, and append, commit, abandon and close at the
 * end are shared by both. State hangs on three fields: temporary_ names a file still to be removed
 * or renamed, placed_ says that no rename is due, and size_ counts the bytes of completed appends.
 * A device or pipe is written directly and counts as placed from the start.
 */
#include "hosts/middle/replacing_file.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

#if defined(_WIN32)

namespace {

// The first call only measures and the second converts. Empty input returns early because the API
// refuses a length of zero; a failed conversion gives an empty string.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

// Must run before any other API call replaces the thread's last error. The trailing full stop and
// line break go, so that the text fits inside a longer message: "Access is denied.\r\n" becomes
// "Access is denied".
std::string lastError() {
    char text[256] = {};
    const DWORD code = GetLastError();
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.')) {
        text[--length] = '\0';
    }
    return length > 0 ? std::string(text) : "Windows error " + std::to_string(code);
}

HANDLE handleOf(void* handle) { return static_cast<HANDLE>(handle); }

}  // namespace

bool ReplacingFile::isOpen() const { return handle_ != nullptr; }

bool ReplacingFile::open(const std::string& target, std::string& why, NewFile) {
    // Drops a file still open from an earlier use while temporary_ still names it; the fields are
    // reset only afterwards.
    abandon();
    target_ = target;
    size_ = 0;
    placed_ = false;
    busy_ = false;
    const std::wstring name = wide(target);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = "it is a folder";
        return false;
    }
    // A device (NUL, CON) is written as it is.
    HANDLE existing = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // OPEN_EXISTING leaves the content alone, so a disk file can be opened just to learn its type
    // and closed again. Failing to open it is no error yet: the name may simply be new.
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            handle_ = existing;
            // With placed_ set and temporary_ empty, commit renames nothing and abandon deletes
            // nothing.
            placed_ = true;
            return true;
        }
        CloseHandle(existing);
    }
    // A name of its own beside the target: the process, the moment and a
    // count make it new, and CREATE_NEW makes sure.
    const unsigned long long seed = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".new-%08llx", (seed + attempt * 0x9E3779B97F4A7C15ull) & 0xFFFFFFFFull);
        const std::string candidate = target + suffix;
        // FILE_SHARE_DELETE: it is renamed while it is open.
        HANDLE handle = CreateFileW(wide(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            temporary_ = candidate;
            return true;
        }
        // Only a name already taken is worth another attempt; any other error ends the loop and is
        // reported.
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    why = lastError();
    return false;
}

bool ReplacingFile::writeAll(const uint8_t* data, size_t size, std::string& why) {
    while (size > 0) {
        DWORD written = 0;
        // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        if (!WriteFile(handleOf(handle_), data, chunk, &written, nullptr) || written == 0) {
            why = lastError();
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool ReplacingFile::cutBack(std::string& why) {
    if (GetFileType(handleOf(handle_)) != FILE_TYPE_DISK) return true;
    LARGE_INTEGER at;
    at.QuadPart = size_;
    // SetEndOfFile cuts at the current position, so the pointer must move first. It also leaves
    // the next write starting at size_.
    if (!SetFilePointerEx(handleOf(handle_), at, nullptr, FILE_BEGIN) || !SetEndOfFile(handleOf(handle_))) {
        why = lastError();
        return false;
    }
    return true;
}

bool ReplacingFile::syncToDisk(std::string& why) {
    if (GetFileType(handleOf(handle_)) != FILE_TYPE_DISK) return true;
    if (!FlushFileBuffers(handleOf(handle_))) {
        why = lastError();
        return false;
    }
    return true;
}

bool ReplacingFile::renameOverTarget(std::string& why) {
    if (!MoveFileExW(wide(temporary_).c_str(), wide(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        // Tells a target that is in use or refused apart from other failures; the next commit
        // clears it.
        busy_ = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
        why = lastError();
        return false;
    }
    return true;
}

bool ReplacingFile::closeHandle(std::string& why) {
    // No handle counts as closed, so abandon may call this in any state. The handle is forgotten
    // even when closing fails, and so is not closed twice.
    const bool closed = handle_ == nullptr || CloseHandle(handleOf(handle_));
    if (!closed) why = lastError();
    handle_ = nullptr;
    return closed;
}

void ReplacingFile::removeTemporary() { DeleteFileW(wide(temporary_).c_str()); }

#else

namespace {

// The folder to sync after a rename: "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name leads to: a link's own target, so that the rename
// replaces the file and keeps the link.
std::string finalName(const std::string& path) {
    struct stat status {};
    // lstat looks at the link itself, where stat would follow it.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string name = resolved;
    // realpath allocates its result when given no buffer, so it is freed here.
    std::free(resolved);
    return name;
}

}  // namespace

bool ReplacingFile::isOpen() const { return fd_ >= 0; }

bool ReplacingFile::open(const std::string& target, std::string& why, NewFile new_file) {
    abandon();
    // From here on the resolved name is used, so the temporary file lies in the folder of the real
    // file. rename needs both on one file system.
    target_ = finalName(target);
    size_ = 0;
    placed_ = false;
    struct stat status {};
    const bool exists = ::stat(target_.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        why = "it is a folder";
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a pipe: written as it is (a pipe waits for its reader,
        // as any program's output to it does).
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            why = std::strerror(errno);
            return false;
        }
        placed_ = true;
        return true;
    }
    std::string pattern = target_ + ".new-XXXXXX";
    // mkstemp replaces the X's in the pattern's own buffer, which then holds the name of the file
    // it created.
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        why = std::strerror(errno);
        return false;
    }
    temporary_ = pattern;
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // mkstemp makes a file only its owner may read; the new file gets the
    // old file's permissions, or those a new file of its kind has.
    mode_t mode = 0;
    if (exists) {
        mode = status.st_mode & 07777;
    } else if (new_file == NewFile::ownerOnly) {
        mode = 0600;
    } else {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022,
        // 0666 becomes 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
    return true;
}

bool ReplacingFile::writeAll(const uint8_t* data, size_t size, std::string& why) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        // A signal interrupted the call before anything was written; the same bytes are tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so a full disk is reported in its place.
            why = std::strerror(written < 0 ? errno : ENOSPC);
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReplacingFile::cutBack(std::string& why) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return true;  // a device keeps nothing
    // ftruncate does not move the file position; without the lseek the next write would leave a
    // gap of zeros after size_.
    if (::ftruncate(fd_, size_) != 0 || ::lseek(fd_, size_, SEEK_SET) < 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool ReplacingFile::syncToDisk(std::string& why) {
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && !S_ISREG(status.st_mode)) return true;
    if (::fsync(fd_) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool ReplacingFile::renameOverTarget(std::string& why) {
    // rename swaps the name in one step, and fd_ still refers to the same file, now under the
    // target's name.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The rename itself to disk: the folder's own sync. A folder that
    // cannot be synced (some file systems) has still been renamed in.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool ReplacingFile::closeHandle(std::string& why) {
    // The descriptor is forgotten whatever close returns, because its number may already belong to
    // another file.
    const int closed = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    if (closed != 0) why = std::strerror(errno);
    return closed == 0;
}

void ReplacingFile::removeTemporary() { ::unlink(temporary_.c_str()); }

#endif

// Adds the whole block or, when the cut succeeds, none of it. If size_ is 100 and a 50-byte block
// fails after 30 bytes, the file is cut from 130 back to 100.
bool ReplacingFile::append(const uint8_t* data, size_t size, std::string& why) {
    if (!isOpen()) {
        why = "the file is not open";
        return false;
    }
    if (writeAll(data, size, why)) {
        size_ += static_cast<int64_t>(size);
        return true;
    }
    std::string cut_why;
    if (!cutBack(cut_why)) why += " (and it could not be cut back: " + cut_why + ")";
    return false;
}

bool ReplacingFile::commit(std::string& why) {
    if (!isOpen()) {
        why = "the file is not open";
        return false;
    }
    busy_ = false;
    if (placed_) return true;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // a file without its content. After a failure the temporary file stays open, so commit can be
    // tried again.
    if (!syncToDisk(why) || !renameOverTarget(why)) return false;
    temporary_.clear();
    placed_ = true;
    return true;
}

void ReplacingFile::abandon() {
    std::string ignored;
    closeHandle(ignored);
    // Once the file is placed temporary_ is empty, so the target itself is not deleted.
    if (!temporary_.empty()) removeTemporary();
    temporary_.clear();
}

bool ReplacingFile::close(std::string& why) {
    if (!isOpen()) return true;
    // commit returns early for a placed file, so the second sync covers what was appended since
    // the rename. On failure an unplaced file is removed, while a placed one stays under its name.
    if (!commit(why) || !syncToDisk(why)) {
        abandon();
        return false;
    }
    return closeHandle(why);
}
