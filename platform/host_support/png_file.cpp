#include "platform/host_support/png_file.h"

// TODO(stub): replaced by the real implementation.
bool writePng(const std::string&, const ScreenImage&, std::string* error) {
    if (error) *error = "PNG writing not built yet";
    return false;
}
