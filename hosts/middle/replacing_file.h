// A file written to take another's place only once it holds something
// worth keeping: it is made beside its target under a name of its own, and
// the first commit puts it in the target's place in one step (a rename),
// so that the target is, at every moment, either the old file whole or the
// new one. A player's old recording stays as it was until the new game's
// first flush, however the program ends before that.
//
// Appends are whole or not at all: one that fails (a full disk) is cut
// back, so the file never holds a part of what was appended, and what it
// holds stays a readable prefix of what was meant.
//
// A target that is no regular file (a device such as /dev/null, a
// terminal, a pipe) is written as it is, with nothing to replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() { abandon(); }

    // Who may read a new file where there was none to take the
    // permissions of (POSIX systems): whoever the umask lets, as with any
    // file a program makes (recordings), or its owner alone (the window's
    // settings).
    enum class NewFile { asUsual, ownerOnly };

    // Makes the new file; false with the system's reason when it cannot.
    bool open(const std::string& target, std::string& why, NewFile new_file = NewFile::asUsual);
    bool isOpen() const;

    // All of the bytes, or none of them and the reason.
    bool append(const uint8_t* data, size_t size, std::string& why);
    // Makes what was appended last: the first time, the new file goes to
    // disk (fsync) and then takes the target's place; later appends go to
    // the target itself.
    bool commit(std::string& why);
    // What was appended since the last commit goes to disk too, and the
    // file is closed.
    bool close(std::string& why);
    // The last commit failed only because another program held the target
    // open for a moment (on Windows a virus scanner or an editor can), so
    // that a commit a little later may succeed. Never on POSIX systems.
    bool targetBusy() const { return busy_; }
    // Closes without a commit: a new file that has not yet taken the
    // target's place is removed, and the target stays as it was.
    void abandon();

    // Bytes in the file.
    int64_t size() const { return size_; }
    // The new file has taken the target's place (or is the target).
    bool placed() const { return placed_; }

private:
    bool writeAll(const uint8_t* data, size_t size, std::string& why);
    bool cutBack(std::string& why);
    bool syncToDisk(std::string& why);
    bool renameOverTarget(std::string& why);
    bool closeHandle(std::string& why);
    void removeTemporary();

    std::string target_;
    std::string temporary_;  // empty when writing the target itself
    int64_t size_ = 0;
    bool placed_ = false;
    bool busy_ = false;
#if defined(_WIN32)
    void* handle_ = nullptr;  // a HANDLE
#else
    int fd_ = -1;
#endif
};
