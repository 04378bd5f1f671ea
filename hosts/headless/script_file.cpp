/*
 * Reads a whole script into memory in 64 KiB blocks, reporting failures as a ScriptError without a
 * line number.
 */
#include "hosts/headless/script_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/headless/script.h"

namespace {

[[noreturn]] void cannotRead(int error) { throw ScriptError{std::string("cannot read: ") + std::strerror(error)}; }

}  // namespace

std::string readScriptText(const std::string& file_name) {
    const bool from_input = file_name == "-";
    std::FILE* file = from_input ? stdin : std::fopen(file_name.c_str(), "rb");
    if (file == nullptr) cannotRead(errno);
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, got);
        // Checked after each block, so an endless source is dropped at most one block past the
        // limit.
        if (text.size() > maxScriptBytes) {
            if (!from_input) std::fclose(file);
            throw ScriptError{"more than " + std::to_string(maxScriptBytes >> 20) + " MiB: too long for a script"};
        }
        if (got < sizeof buffer) break;
    }
    // Saved before fclose, which may change errno. A short block means end or error; ferror tells
    // which.
    const int error = errno;
    const bool failed = std::ferror(file) != 0;
    if (!from_input) std::fclose(file);
    if (failed) cannotRead(error);
    return text;
}
