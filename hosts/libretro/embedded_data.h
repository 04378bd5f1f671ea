// The shipped levels and logo picture, built into the core, so that one
// file is all a player installs (made at build time from data/).
#pragma once

#include <cstddef>

struct EmbeddedFile {
    const char* name;  // as in drive C's varna folder: LEV0.dat ... tarn.gfx
    const unsigned char* bytes;
    size_t size;
};

extern const EmbeddedFile embeddedFiles[];
extern const size_t embeddedFileCount;
