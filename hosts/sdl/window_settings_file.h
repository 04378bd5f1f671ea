// The window's settings file on the disk, the part that differs between
// the systems: reading it within bounds, the lock that makes the windows
// of one player change it one at a time, and replacing it whole (through
// hosts/middle's ReplacingFile, which every host's replaced files share). Paths are
// UTF-8 (machine/host_paths.h); every error is one line, "PATH: reason".
#pragma once

#include <cstdint>
#include <string>

// A settings file holds a few short lines; one larger than this is not the
// window's (a file put there by mistake, a link to a disk image), and is
// neither read nor replaced.
constexpr int64_t settingsFileLimit = 64 * 1024;

enum class SettingsFileRead { read, missing, refused };

// The file's text, when it is a regular file of at most settingsFileLimit
// bytes. Anything else (a FIFO, a device, a folder, a larger file, one that
// cannot be read) is refused, with `error` saying why, before a byte of it
// is read: opening never waits for a writer, and reading never goes on for
// ever. No file at all is `missing`, and no error.
SettingsFileRead readSettingsFile(const std::string& path, std::string& text, std::string& error);

// The lock of one settings file: a file of its own beside it (PATH.lock,
// made when missing and never removed, so that every window locks the same
// file), held from a successful take() until the lock is destroyed. Taking
// it waits for a window that holds it, which holds it only for as long as
// it reads and replaces the settings.
class SettingsLock {
public:
    SettingsLock() = default;
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    ~SettingsLock();
    bool take(const std::string& settings_path, std::string& error);

private:
    intptr_t handle_ = -1;  // a descriptor, or on Windows a HANDLE
};

// Puts `text` in the file's place: written to a temporary file of a unique
// name in the same folder and flushed to the disk, then renamed over the
// file, so that a reader (another window starting) finds the old file or the
// new one, never a part, and a crash leaves one of them. The temporary does
// not outlive a failure. On POSIX systems an existing file's permissions
// are kept, and a new one is the player's alone. On Windows a file another
// program holds open for a moment is tried again, for half a second.
// `path` is the file itself, not a link to it, nor a device.
bool replaceSettingsFile(const std::string& path, const std::string& text, std::string& error);
