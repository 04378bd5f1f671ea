// Where a script's text comes from: a file, or standard input. It is read
// whole before the game starts, from anything that reads (a here-document,
// a pipe, a process substitution's /dev/fd/N), up to a size no script comes
// near, so that an endless source such as /dev/zero is refused at once.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t maxScriptBytes = 16u << 20;

// The text of FILE, or of standard input for "-". A ScriptError whose
// message gives the reason when it cannot be read ("cannot read: No such
// file or directory"); the caller names the file.
std::string readScriptText(const std::string& file_name);
