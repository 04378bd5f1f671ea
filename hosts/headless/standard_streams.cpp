#include "hosts/headless/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

bool prepareStandardStreams() {
#ifdef _WIN32
    // What the driver prints is compared with what other machines printed:
    // the same bytes, each line ended by LF alone, not the CR LF of a text
    // stream.
    if (_setmode(_fileno(stdout), _O_BINARY) == -1 && errno == EBADF) return false;
#else
    std::signal(SIGPIPE, SIG_IGN);
    if (fcntl(STDERR_FILENO, F_GETFD) == -1 && errno == EBADF) {
        // open() gives the lowest free number, which is not 2 when 0 or 1
        // are closed too: the descriptor is moved to 2.
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0 && null_fd != STDERR_FILENO) {
            dup2(null_fd, STDERR_FILENO);
            close(null_fd);
        }
    }
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) return false;
#endif
    return true;
}

std::string standardOutputFault(int error) {
    return std::string("cannot write to standard output") +
           (error != 0 ? ": " + std::string(std::strerror(error)) : "");
}

bool flushedWhole(std::ostream& out) {
    // std::cout writes through C's stdout (the streams are synchronised),
    // so its flush is stdout's, and a write that failed in between leaves
    // both marked.
    out.flush();
    return static_cast<bool>(out);
}
