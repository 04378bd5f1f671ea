// Text files opened by DOS name. Drive C is a host folder (by default the
// game's own); "\" separates folders, each matched without regard to case
// when no exact match exists; a name without a drive is relative to the
// current folder, one starting with "/" is a host path as it stands. A name
// is in the PC's characters (code page 437), as the player types it, and is
// cut to its first 79 characters when it is opened. Only regular files of
// at most maxDataFileBytes open (file_limits.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// Points drive C at a host folder.
void setDriveC(const std::string& host_folder);
const std::string& driveC();

// The host path of a DOS name, and the DOS error of the open: 0, or
// errorFileNotFound / errorPathNotFound / errorInvalidDrive ...
struct ResolvedPath {
    std::string hostPath;
    int error = 0;
};
ResolvedPath resolveDosPath(const std::string& dos_name);

// A text file open for reading: a host file, or bytes held in memory that
// read exactly as a file of those bytes would.
class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    std::string dosName;  // the name as opened (after the 79-character cut)
    std::FILE* handle = nullptr;
    bool inMemory = false;  // open on bytes in memory instead of a host file
    // What is left to read: of the bytes in memory, or of the last block
    // read from the host file into `block`.
    std::span<const uint8_t> unread;
    std::array<uint8_t, 4096> block;
    uint64_t bytesRead = 0;  // of the host file so far
    int peeked = -2;         // buffered next byte: -2 none, -1 end of file
};

// Opens for reading; a failure is the run-time error of DOS.
void openTextFile(TextFile& file, const std::string& dos_name);
// Opens for reading and returns the DOS error number instead (0 on
// success); for the one open the game checks itself.
int tryOpenTextFile(TextFile& file, const std::string& dos_name);
// Opens bytes in memory as the file named dos_name (cut as openTextFile
// cuts it; the name is only shown in messages). The bytes must stay while
// the file is open.
void openTextBytes(TextFile& file, const std::string& dos_name, std::span<const uint8_t> bytes);

// One character; at the end of the file the end-of-file mark 26.
uint8_t readChar(TextFile& file);

// One integer as DOS text files give them: characters 0..32 but 26 are
// skipped, then the run of characters above 32 is the number (decimal with an
// optional sign, or hexadecimal after "$"); nothing left gives 0; anything
// else is run-time error 106.
int readInteger(TextFile& file);

// The next character is a carriage return, the end-of-file mark, or the end.
bool atEndOfLine(TextFile& file);
// The next character is the end-of-file mark, or the end.
bool atEndOfFile(TextFile& file);

void closeTextFile(TextFile& file);

void resetDosFiles();
