/*
 * Reads, locks and replaces one small settings file, with separate POSIX and Windows versions of
 * reading and locking and a shared replacement at the end. Both readers take the same path: open,
 * check kind and size on the open handle, read at most one byte past the limit, and hand the text
 * over only when all of that worked. Neither reading nor replacing takes the lock itself, so a
 * caller that changes settings takes a SettingsLock first and keeps it alive until the replacement
 * is done.
 */
#include "hosts/sdl/window_settings_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "hosts/middle/replacing_file.h"
#include "machine/host_paths.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Used both for a size the system reports and for one found by reading. A reported size of 70000
// gives "PATH: 70000 bytes, more than a settings file's 65536"; a file that grew while being read
// is reported as 65537, since reading stops there.
std::string tooLarge(const std::string& path, int64_t size) {
    return path + ": " + std::to_string(size) + " bytes, more than a settings file's " +
           std::to_string(settingsFileLimit);
}

}  // namespace

#if !defined(_WIN32)

namespace {

// The error number is a parameter because a later call such as close() may change errno; callers
// build the message before they close the descriptor.
std::string failed(const std::string& path, int error_number) { return path + ": " + std::strerror(error_number); }

// Called only once S_ISREG has said no, so the last line covers whatever kind is left. A link is
// not seen here, as open() has already followed it.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

}  // namespace

SettingsFileRead readSettingsFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing folder on the way and a link that leads nowhere also give ENOENT, so they
        // count as missing too; `error` is left untouched.
        if (errno == ENOENT) return SettingsFileRead::missing;
        error = failed(path, errno);
        return SettingsFileRead::refused;
    }
    struct stat info;
    // Asking the descriptor instead of the path means that the file checked is the file read, even
    // if another window renames a new one into place in between.
    if (fstat(fd, &info) != 0) {
        error = failed(path, errno);
        close(fd);
        return SettingsFileRead::refused;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a regular file (" + kindOf(info.st_mode) + ")";
        close(fd);
        return SettingsFileRead::refused;
    }
    // A file of exactly 65536 bytes still passes.
    if (info.st_size > settingsFileLimit) {
        error = tooLarge(path, info.st_size);
        close(fd);
        return SettingsFileRead::refused;
    }
    // One byte more than the limit, to see a file that grew meanwhile.
    std::string bytes(static_cast<size_t>(settingsFileLimit) + 1, '\0');
    size_t got = 0;
    // read() may give fewer bytes than asked for, so it is repeated until the end of the file (0)
    // or a full buffer. A signal only repeats the call; on another error the bytes already read
    // are dropped and `text` stays empty.
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = failed(path, errno);
            close(fd);
            return SettingsFileRead::refused;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > static_cast<size_t>(settingsFileLimit)) {
        error = tooLarge(path, static_cast<int64_t>(got));
        return SettingsFileRead::refused;
    }
    // Cuts off the zero bytes that the buffer was filled with beyond what was read; an empty file
    // gives an empty text and still counts as read.
    bytes.resize(got);
    text = std::move(bytes);
    return SettingsFileRead::read;
}

SettingsLock::~SettingsLock() {
    // 0 is a valid descriptor, so -1 stands for no lock held.
    if (handle_ >= 0) close(static_cast<int>(handle_));  // which lets the lock go
}

bool SettingsLock::take(const std::string& settings_path, std::string& error) {
    const std::string path = settings_path + ".lock";
    // The lock belongs to the open file, not to this process alone: without O_CLOEXEC a program
    // started from here would inherit the descriptor and keep the lock held after the destructor
    // has closed it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        error = failed(path, errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        error = failed(path, errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a regular file (" + kindOf(info.st_mode) + ")";
        close(fd);
        return false;
    }
    int result;
    do {
        // Waits until the other holder lets go; a signal can interrupt the wait, which then starts
        // again.
        result = flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    // A file system without locks (some network ones) still gets the file
    // replaced whole; only two windows changing it at the same moment could
    // then lose one's line, which is better than never keeping a choice.
    if (result != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) {
        error = failed(path, errno);
        close(fd);
        return false;
    }
    // Stored only on success: the failing paths have closed the descriptor themselves, and the
    // destructor must not close it a second time.
    handle_ = fd;
    return true;
}

#else  // Windows

namespace {

std::wstring wide(const std::string& utf8) { return hostPath(utf8).wstring(); }

// The system's words for an error, in UTF-8 and on one line.
std::string failed(const std::string& path, DWORD code) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // here, hence the cast of &words; it has to be given back with LocalFree.
    wchar_t* words = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string reason;
    if (length > 0 && words != nullptr) {
        // The first call only measures and the second fills the string. The length is passed
        // explicitly, so no closing null is counted or written.
        const int size = WideCharToMultiByte(CP_UTF8, 0, words, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        reason.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, words, static_cast<int>(length), reason.data(), size, nullptr, nullptr);
    }
    if (words != nullptr) LocalFree(words);
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
    // "Access is denied", which keeps the error on one line.
    for (char& c : reason) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.')) reason.pop_back();
    if (reason.empty()) reason = "system error " + std::to_string(code);
    return path + ": " + reason;
}

}  // namespace

SettingsFileRead readSettingsFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    // Every sharing mode, so that reading never stands in the way of a
    // window replacing the file; backup semantics, so that a folder opens
    // and is named as one.
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return SettingsFileRead::missing;
        error = failed(path, code);
        return SettingsFileRead::refused;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const DWORD type = GetFileType(file);
    // Holds the first reason to refuse, so that every path after the opening reaches the one
    // CloseHandle below. GetLastError is read before that call, which could change it.
    std::string refusal;
    if (type != FILE_TYPE_DISK) {
        refusal = path + (type == FILE_TYPE_PIPE ? ": not a regular file (a pipe)" : ": not a regular file (a device)");
    } else if (!GetFileInformationByHandle(file, &info)) {
        refusal = failed(path, GetLastError());
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        refusal = path + ": not a regular file (a folder)";
    } else {
        // The size comes in two halves: high 1 and low 0 mean 4294967296 bytes, which the low half
        // alone would show as an empty file.
        const int64_t size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        if (size > settingsFileLimit) refusal = tooLarge(path, size);
    }
    std::string bytes;
    if (refusal.empty()) {
        bytes.resize(static_cast<size_t>(settingsFileLimit) + 1);
        size_t got = 0;
        while (got < bytes.size()) {
            DWORD n = 0;
            if (!ReadFile(file, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr)) {
                refusal = failed(path, GetLastError());
                break;
            }
            // A successful read of no bytes is the end of the file.
            if (n == 0) break;
            got += n;
        }
        if (refusal.empty() && got > static_cast<size_t>(settingsFileLimit)) {
            refusal = tooLarge(path, static_cast<int64_t>(got));
        }
        bytes.resize(got);
    }
    CloseHandle(file);
    if (!refusal.empty()) {
        error = refusal;
        return SettingsFileRead::refused;
    }
    text = std::move(bytes);
    return SettingsFileRead::read;
}

SettingsLock::~SettingsLock() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));  // which lets the lock go
}

bool SettingsLock::take(const std::string& settings_path, std::string& error) {
    const std::string path = settings_path + ".lock";
    // All sharing modes let a second window open the lock file while the first has it open; it
    // then waits at LockFileEx instead of failing here.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = failed(path, GetLastError());
        return false;
    }
    // The zeroed offset and the length of 1 lock the first byte, the same one for every window.
    // Windows allows locking beyond a file's end, so the lock file can stay empty. Without
    // LOCKFILE_FAIL_IMMEDIATELY the call waits.
    OVERLAPPED from_start = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &from_start)) {
        error = failed(path, GetLastError());
        CloseHandle(file);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
    return true;
}

#endif

// Each step runs only if the one before it worked, and `why` carries the reason of the step that
// failed.
bool replaceSettingsFile(const std::string& path, const std::string& text, std::string& error) {
    std::string why;
    ReplacingFile file;
    bool ok = file.open(path, why, ReplacingFile::NewFile::ownerOnly) &&
              file.append(reinterpret_cast<const uint8_t*>(text.data()), text.size(), why);
    // Another program (a virus scanner, an editor) may hold the file open
    // for a moment, which makes replacing it fail: a few tries, 10 ms apart.
    for (int attempt = 0; ok && !file.commit(why); ++attempt) {
        // Attempts 0 to 49 are each followed by a pause, about 500 ms in all; a failure at attempt
        // 50 ends the loop. A failure for another reason than a busy target ends it at once. `ok`
        // is still true afterwards only if a commit succeeded.
        ok = file.targetBusy() && attempt < 50;
        if (ok) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ok && file.close(why)) return true;
    error = path + ": " + why;
    return false;  // the new file, if made, goes with `file`
}
