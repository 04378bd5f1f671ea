// Opening a host file for reading only when it is a regular file of a
// bounded size. A FIFO, a device (/dev/zero) or a folder would block the
// open, never end, or read as nothing, so they are refused before a byte
// is read: the open does not wait for a writer (O_NONBLOCK), and the kind
// and size come from the open file itself (fstat), so no other file can be
// put in its place between the look and the read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The file open for reading ("rb"), or null with the reason in `why`: the
// system's (strerror), or that it is a folder, not a regular file, or
// larger than max_bytes. `size` gets the file's size when it is given.
std::FILE* openRegularFile(const std::string& path, int64_t max_bytes, std::string& why, int64_t* size = nullptr);
