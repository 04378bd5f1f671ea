#include "machine/regular_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "machine/host_paths.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

RegularFile refused(RegularFile::Refusal refusal, std::string reason, int system_error = 0) {
    RegularFile file;
    file.refusal = refusal;
    file.reason = std::move(reason);
    file.systemError = system_error;
    return file;
}

RegularFile refusedBySystem(int system_error) {
    return refused(RegularFile::Refusal::system, std::strerror(system_error), system_error);
}

}  // namespace

std::string sizeText(uint64_t bytes) {
    constexpr uint64_t kib = 1024;
    if (bytes >= kib * kib && bytes % (kib * kib) == 0) return std::to_string(bytes / (kib * kib)) + " MiB";
    if (bytes >= kib && bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
    return std::to_string(bytes) + " bytes";
}

RegularFile openRegularFile(const std::string& utf8_path, uint64_t max_bytes) {
#ifdef _WIN32
    // The wide name: the system's own, whatever the code page.
    const int descriptor = _wopen(hostPath(utf8_path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) return refusedBySystem(errno);
    struct _stat64 status;
    if (_fstat64(descriptor, &status) != 0) {
        const int error = errno;
        _close(descriptor);
        return refusedBySystem(error);
    }
    const bool regular = (status.st_mode & _S_IFMT) == _S_IFREG;
#else
    // Non-blocking, so that a FIFO opens at once (and is then refused)
    // instead of waiting for a writer.
    const int descriptor = ::open(utf8_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return refusedBySystem(errno);
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        return refusedBySystem(error);
    }
    const bool regular = S_ISREG(status.st_mode);
#endif
    auto close = [&] {
#ifdef _WIN32
        _close(descriptor);
#else
        ::close(descriptor);
#endif
    };
    if (!regular) {
        close();
        return refused(RegularFile::Refusal::notRegular, "not a regular file");
    }
    const auto size = static_cast<uint64_t>(status.st_size);
    if (size > max_bytes) {
        close();
        return refused(RegularFile::Refusal::tooLarge, "larger than " + sizeText(max_bytes));
    }
#ifdef _WIN32
    std::FILE* handle = _fdopen(descriptor, "rb");
#else
    // A regular file reads the same either way; blocking again is what
    // stdio expects of its files.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* handle = ::fdopen(descriptor, "rb");
#endif
    if (handle == nullptr) {
        const int error = errno;
        close();
        return refusedBySystem(error);
    }
    RegularFile file;
    file.handle = handle;
    file.size = size;
    return file;
}
