// Host files opened for reading only when they are regular files of a
// bounded size. A FIFO would block the open until something writes to it (for
// ever, as a data file), a device such as /dev/zero never ends, and a folder
// is no file; all are refused before a byte is read, as are files larger than
// the caller's bound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct RegularFile {
    enum class Refusal { none, system, notRegular, tooLarge };
    std::FILE* handle = nullptr;  // open for reading ("rb"), the caller closes it; null when refused
    uint64_t size = 0;            // its size at the open
    Refusal refusal = Refusal::none;
    int systemError = 0;  // Refusal::system: the errno of the open (ENOENT, EACCES ...)
    std::string reason;   // why it was refused, in words ("not a regular file", "larger than 16 MiB", strerror)
};

// Opens the host file at utf8_path (a UTF-8 host path, see host_paths.h).
// The open itself never waits: on POSIX it is non-blocking until the file is
// known to be regular, then the handle blocks as usual; on Windows no open of
// a file waits.
RegularFile openRegularFile(const std::string& utf8_path, uint64_t max_bytes);

// A size as the messages give it: "16 MiB", "64 KiB", else in bytes.
std::string sizeText(uint64_t bytes);
