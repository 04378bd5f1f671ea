/*
 * Opens files for binary reading under the name exactly as given and reports failure as a run-time
 * error number; the read calls answer as at the end of a file.
 */
#include "platform/dos_files.h"
#include "platform/machine.h"

// TODO(stub): replaced by the real implementation.

namespace { std::string drive; }
void setDriveC(const std::string& f) { drive = f; }
const std::string& driveC() { return drive; }
ResolvedPath resolveDosPath(const std::string& n) { return {n, 0}; }
TextFile::~TextFile() { if (handle) std::fclose(handle); }
// Does not return on failure, since runtimeError throws; tryOpenTextFile hands the number back
// instead.
void openTextFile(TextFile& f, const std::string& n) { if (int e = tryOpenTextFile(f, n)) runtimeError(e, n); }
// The name is stored even when opening fails.
int tryOpenTextFile(TextFile& f, const std::string& n) { f.dosName = n; f.handle = std::fopen(n.c_str(), "rb"); return f.handle ? 0 : errorFileNotFound; }
uint8_t readChar(TextFile&) { return 26; }
int readInteger(TextFile&) { return 0; }
bool atEndOfLine(TextFile&) { return true; }
bool atEndOfFile(TextFile&) { return true; }
// Nulling the handle lets a second close, or the destructor, pass without closing twice.
void closeTextFile(TextFile& f) { if (f.handle) std::fclose(f.handle); f.handle = nullptr; }
void resetDosFiles() {}
