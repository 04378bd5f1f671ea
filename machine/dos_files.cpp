#include "machine/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "machine/file_limits.h"
#include "machine/host_paths.h"
#include "machine/machine.h"
#include "machine/regular_file.h"

// DOS names are mapped onto the host's folders here:
//
// - A DOS name is in the PC's characters, as the player types it; each
//   component reaches the host as UTF-8 (host_paths.h), so that "c:\varnä\"
//   typed in the menu (ä is character 132) is the folder varnä. A name on
//   disk that holds a character the PC lacks cannot be named.
// - "X:" at the start names drive X, in either case. Only drive C exists; it
//   is a host folder. Any other drive, like any letter-less "1:", fails with
//   error 3 (path not found), which is what the DOS open call reports for a
//   drive that is not there. "C:" followed by a name without a leading
//   backslash is taken from the root of drive C, drive C having no current
//   folder of its own.
// - A name starting with "\" is taken from the root of drive C too; a name
//   starting with "/" is a host path as it stands; any other name is relative
//   to the process's current folder.
// - Both "\" and "/" separate components, as DOS accepts either; empty
//   components ("\\") are passed over. "." stays where it is and ".." goes up
//   one folder, never above the root of drive C: a DOS name cannot reach out
//   of drive C's folder. In a relative name ".." goes up from the current
//   folder as the host does it.
// - Each component is taken exactly when it exists, otherwise the folder is
//   searched for a name equal to it, in the PC's characters, without regard
//   to the case of the letters A..Z (the first such name in byte order when
//   several differ in case only).
// - A missing folder, or a file where a folder is named, is error 3; a
//   missing file is error 2, and so is a name that names no file at all (an
//   empty name, or one that ends in a separator); a folder where the file is
//   named (".." included) is error 5, access denied. So is anything else
//   that is not a regular file (a FIFO, a device) and a file larger than any
//   data file (file_limits.h): the game takes them as files it cannot open,
//   and never waits on one nor reads without end.
// - A name ends at a NUL character, as DOS names do.

namespace fs = std::filesystem;

namespace {

std::string driveCFolder;  // empty: the current folder

char foldedLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameWithoutCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldedLetter(a[i]) != foldedLetter(b[i])) return false;
    return true;
}

enum class Kind { missing, folder, file };

Kind kindOf(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return Kind::missing;
    return fs::is_directory(status) ? Kind::folder : Kind::file;
}

// The entry of `folder` that the component (in PC characters) stands for,
// by its host name (UTF-8), and what it is: itself when it exists, else the
// first entry that equals it without regard to case; an empty name when
// there is none.
struct Match {
    std::string name;
    Kind kind = Kind::missing;
};

Match matchComponent(const fs::path& folder, const std::string& component) {
    const std::string host_name = hostText(component);
    const Kind exact = kindOf(folder / hostPath(host_name));
    if (exact != Kind::missing) return {host_name, exact};
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return {};
    std::vector<std::string> candidates;
    for (const fs::directory_entry& entry : entries) {
        std::string name = utf8Path(entry.path().filename());
        const std::optional<std::string> as_typed = pcText(name);
        if (as_typed && sameWithoutCase(*as_typed, component)) candidates.push_back(std::move(name));
    }
    if (candidates.empty()) return {};
    std::string name = *std::min_element(candidates.begin(), candidates.end());
    const Kind kind = kindOf(folder / hostPath(name));
    return {std::move(name), kind};
}

std::vector<std::string> splitComponents(const std::string& text) {
    std::vector<std::string> components;
    std::string current;
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) components.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    components.push_back(current);  // the last one, empty when the name ends in a separator
    return components;
}

const char* errorDescription(int error) {
    switch (error) {
        case errorFileNotFound: return "file not found";
        case errorPathNotFound: return "path not found";
        case errorTooManyOpenFiles: return "too many open files";
        case errorFileAccessDenied: return "file access denied";
        case errorInvalidDrive: return "invalid drive";
        default: return "file open failed";
    }
}

bool isOpen(const TextFile& file) { return file.handle != nullptr || file.inMemory; }

void requireOpen(const TextFile& file) {
    if (!isOpen(file)) runtimeError(errorFileNotOpen, "file not open: " + file.dosName);
}

// The next block of a host file. A read that fails is run-time error 100,
// given when the first byte the read was to give is wanted; so is a block
// that goes beyond a data file's size, of a file that has grown since it was
// opened (or that says it has no size, as the system's own files do).
void readBlock(TextFile& file) {
    const size_t count = std::fread(file.block.data(), 1, file.block.size(), file.handle);
    if (count == 0 && std::ferror(file.handle)) runtimeError(errorDiskRead, "disk read error: " + file.dosName);
    file.bytesRead += count;
    if (file.bytesRead > maxDataFileBytes) {
        runtimeError(errorDiskRead, "disk read error: " + file.dosName + ": longer than " + sizeText(maxDataFileBytes));
    }
    file.unread = std::span<const uint8_t>(file.block.data(), count);
}

// The next byte, taken: 0..255, or -1 at the physical end.
int nextByte(TextFile& file) {
    if (file.unread.empty() && !file.inMemory) readBlock(file);
    if (file.unread.empty()) return -1;
    const int byte = file.unread.front();
    file.unread = file.unread.subspan(1);
    return byte;
}

// Forgets what was open, host file or bytes, and what was peeked.
void detach(TextFile& file) {
    if (file.handle != nullptr) std::fclose(file.handle);
    file.handle = nullptr;
    file.inMemory = false;
    file.unread = {};
    file.bytesRead = 0;
    file.peeked = -2;
}

// The next byte without taking it: 0..255, or -1 at the physical end. A
// file that is not open has nothing peeked, so it is always tested.
int peekByte(TextFile& file) {
    if (file.peeked == -2) {
        requireOpen(file);
        file.peeked = nextByte(file);
    }
    return file.peeked;
}

void takeByte(TextFile& file) {
    if (file.peeked >= 0) file.peeked = -2;
}

constexpr uint8_t endOfFileMark = 26;

}  // namespace

void setDriveC(const std::string& host_folder) { driveCFolder = host_folder; }
const std::string& driveC() { return driveCFolder; }

ResolvedPath resolveDosPath(const std::string& dos_name) {
    std::string name = dos_name.substr(0, dos_name.find('\0'));

    enum class Base { driveC, hostRoot, currentFolder } base = Base::currentFolder;
    if (name.size() >= 2 && name[1] == ':') {
        if (foldedLetter(name[0]) != 'C') return {{}, errorPathNotFound};
        base = Base::driveC;
        name.erase(0, 2);
    } else if (!name.empty() && name[0] == '\\') {
        base = Base::driveC;
    } else if (!name.empty() && name[0] == '/') {
        base = Base::hostRoot;
    }

    fs::path folder;
    switch (base) {
        case Base::driveC: folder = driveCFolder.empty() ? fs::path(".") : hostPath(driveCFolder); break;
        case Base::hostRoot: folder = "/"; break;
        case Base::currentFolder: folder = "."; break;
    }

    const std::vector<std::string> components = splitComponents(name);
    // The folders taken so far below the base; ".." above the base of a
    // relative name is kept as ".." for the host.
    std::vector<std::string> taken;
    auto pathOf = [&]() {
        fs::path path = folder;
        for (const std::string& part : taken) path /= hostPath(part);
        return path;
    };

    for (size_t i = 0; i + 1 < components.size(); ++i) {
        const std::string& component = components[i];
        if (component == ".") continue;
        if (component == "..") {
            if (!taken.empty() && taken.back() != "..") {
                taken.pop_back();
            } else if (base == Base::currentFolder) {
                taken.push_back("..");
            }
            continue;
        }
        const fs::path here = pathOf();
        Match match = matchComponent(here, component);
        if (match.name.empty() || match.kind != Kind::folder) return {utf8Path(here), errorPathNotFound};
        taken.push_back(std::move(match.name));
    }

    const std::string& last = components.back();
    const fs::path here = pathOf();
    if (last.empty()) return {utf8Path(here), errorFileNotFound};
    if (last == "." || last == "..") return {utf8Path(here), errorFileAccessDenied};
    const Match match = matchComponent(here, last);
    if (match.name.empty()) return {utf8Path(here / hostPathOfDosName(last)), errorFileNotFound};
    const fs::path found = here / hostPath(match.name);
    if (match.kind == Kind::folder) return {utf8Path(found), errorFileAccessDenied};
    return {utf8Path(found), 0};
}

TextFile::~TextFile() {
    if (handle != nullptr) std::fclose(handle);
}

namespace {

// The open of both: the DOS error, and what the host said beyond it.
int openHostFile(TextFile& file, const std::string& dos_name, std::string& reason) {
    detach(file);  // opening again starts afresh
    file.dosName = dos_name.substr(0, 79);
    const ResolvedPath resolved = resolveDosPath(file.dosName);
    if (resolved.error != 0) return resolved.error;
    RegularFile opened = openRegularFile(resolved.hostPath, maxDataFileBytes);
    if (opened.handle != nullptr) {
        file.handle = opened.handle;
        // The file's own block is the only buffer.
        std::setvbuf(file.handle, nullptr, _IONBF, 0);
        return 0;
    }
    reason = opened.reason;
    if (opened.refusal != RegularFile::Refusal::system) return errorFileAccessDenied;
    switch (opened.systemError) {
        case ENOENT: return errorFileNotFound;
        case ENOTDIR: return errorPathNotFound;
        case EMFILE:
        case ENFILE: return errorTooManyOpenFiles;
        default: return errorFileAccessDenied;
    }
}

}  // namespace

int tryOpenTextFile(TextFile& file, const std::string& dos_name) {
    std::string reason;
    return openHostFile(file, dos_name, reason);
}

void openTextFile(TextFile& file, const std::string& dos_name) {
    std::string reason;
    const int error = openHostFile(file, dos_name, reason);
    if (error != 0) {
        runtimeError(
            error, std::string(errorDescription(error)) + ": " + file.dosName + (reason.empty() ? "" : ": " + reason));
    }
}

void openTextBytes(TextFile& file, const std::string& dos_name, std::span<const uint8_t> bytes) {
    detach(file);
    file.dosName = dos_name.substr(0, 79);
    file.inMemory = true;
    file.unread = bytes;
}

uint8_t readChar(TextFile& file) {
    const int byte = peekByte(file);
    if (byte < 0) return endOfFileMark;
    takeByte(file);
    return static_cast<uint8_t>(byte);
}

// The number is judged as its characters come, so a token of any length
// costs no memory: only its first characters are kept for the message.
//
// Decimal: an optional "+" or "-", then digits; the value must lie within
// -32768..32767 (leading zeros are fine). Hexadecimal: the optional sign,
// "$", then at most four significant digits (leading zeros are fine) in
// either case; the digits give a 16-bit pattern, so "$FFFF" is -1 and
// "$8000" is -32768, and a "-" before the "$" negates that value with 16-bit
// wrapping ("-$A" is -10, "-$8000" stays -32768). Anything else, a lone sign
// or "$" included, is run-time error 106.
int readInteger(TextFile& file) {
    int byte = peekByte(file);
    while (byte >= 0 && byte <= 32 && byte != endOfFileMark) {
        takeByte(file);
        byte = peekByte(file);
    }
    if (byte <= 32) return 0;  // the end, or the end-of-file mark, before any number: the value 0

    constexpr size_t shownLength = 40;
    char shown[shownLength];
    size_t shownSize = 0;
    bool truncated = false;
    bool valid = true;
    bool negative = false;
    bool sign_seen = false;
    bool hexadecimal = false;
    long magnitude = 0;  // kept below the first value that is out of range
    int significantDigits = 0;
    int digits = 0;
    size_t position = 0;

    while (byte > 32) {
        const char c = static_cast<char>(byte);
        if (shownSize < shownLength) {
            shown[shownSize++] = c;
        } else {
            truncated = true;
        }
        if (valid) {
            if (position == 0 && (c == '+' || c == '-')) {
                negative = c == '-';
                sign_seen = true;
            } else if (c == '$' && (position == 0 || (position == 1 && sign_seen))) {
                hexadecimal = true;
            } else if (hexadecimal) {
                int value = -1;
                if (c >= '0' && c <= '9') value = c - '0';
                if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
                if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
                if (value < 0) {
                    valid = false;
                } else {
                    ++digits;
                    if (significantDigits > 0 || value != 0) ++significantDigits;
                    if (significantDigits > 4) valid = false;
                    magnitude = magnitude * 16 + value;
                }
            } else if (c >= '0' && c <= '9') {
                ++digits;
                magnitude = magnitude * 10 + (c - '0');
                if (magnitude > 32768) valid = false;
            } else {
                valid = false;
            }
        }
        ++position;
        takeByte(file);
        byte = peekByte(file);
    }

    if (digits == 0) valid = false;
    if (valid && !hexadecimal && !negative && magnitude > 32767) valid = false;
    if (!valid) {
        const std::string token = std::string(shown, shownSize) + (truncated ? "..." : "");
        runtimeError(errorInvalidNumericFormat, "invalid numeric format \"" + token + "\" in " + file.dosName);
    }

    long value = magnitude;
    if (hexadecimal) value = static_cast<int16_t>(static_cast<uint16_t>(magnitude));
    if (negative) value = -value;
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

bool atEndOfLine(TextFile& file) {
    const int byte = peekByte(file);
    return byte < 0 || byte == 13 || byte == endOfFileMark;
}

bool atEndOfFile(TextFile& file) {
    const int byte = peekByte(file);
    return byte < 0 || byte == endOfFileMark;
}

// Closing a file that is not open is run-time error 103, as on DOS.
void closeTextFile(TextFile& file) {
    requireOpen(file);
    detach(file);
}

// Drive C stays where the host pointed it; open files belong to their
// TextFile and close with it.
void resetDosFiles() {}
