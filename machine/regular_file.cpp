#include "machine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
// Windows has no FIFOs among its files, and its devices (CON, NUL) are
// refused by their kind below. Its plain-string calls take UTF-8 (the exe's
// manifest).
int openForReading(const std::string& path) { return _open(path.c_str(), _O_RDONLY | _O_BINARY); }
using FileStatus = struct _stati64;
int statusOf(int fd, FileStatus& status) { return _fstati64(fd, &status); }
void closeFd(int fd) { _close(fd); }
std::FILE* streamOf(int fd) { return _fdopen(fd, "rb"); }
#else
int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
using FileStatus = struct stat;
int statusOf(int fd, FileStatus& status) { return ::fstat(fd, &status); }
void closeFd(int fd) { ::close(fd); }
std::FILE* streamOf(int fd) {
    // Reads of a regular file never wait anyway; the flag is cleared so
    // that the stream is an ordinary one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return ::fdopen(fd, "rb");
}
#endif

}  // namespace

std::FILE* openRegularFile(const std::string& path, int64_t max_bytes, std::string& why, int64_t* size) {
    const int fd = openForReading(path);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    FileStatus status{};
    if (statusOf(fd, status) != 0) {
        why = std::strerror(errno);
        closeFd(fd);
        return nullptr;
    }
    if ((status.st_mode & S_IFMT) == S_IFDIR) {
        why = "it is a folder";
    } else if ((status.st_mode & S_IFMT) != S_IFREG) {
        why = "it is not a regular file (a device or a pipe?)";
    } else if (status.st_size > max_bytes) {
        why =
            "it is too large (" + std::to_string(status.st_size) + " bytes, at most " + std::to_string(max_bytes) + ")";
    } else {
        std::FILE* file = streamOf(fd);
        if (file != nullptr) {
            if (size != nullptr) *size = static_cast<int64_t>(status.st_size);
            return file;
        }
        why = std::strerror(errno);
    }
    closeFd(fd);
    return nullptr;
}
