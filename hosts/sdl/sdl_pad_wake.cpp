/*
 * Keeps open descriptors, each tagged with a pad's id or -1, and a flat copy of them for poll().
 * Changes to the list end in rebuild(), so the copy follows what is open. After a wake drain() has
 * to run, or the unread bytes make the next poll() return at once.
 */
#include "hosts/sdl/sdl_pad_wake.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

PadWake::~PadWake() {
#if defined(__linux__)
    for (const Watched& w : watched) close(w.fd);
#endif
}

void PadWake::rebuild() {
    fds.clear();
    for (const Watched& w : watched) fds.push_back(w.fd);
}

void PadWake::watchDevice(int pad_id, const char* path) {
#if defined(__linux__)
    if (path == nullptr || *path == '\0') return;
    // O_NONBLOCK lets drain() read until nothing is left without stalling the window.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;  // then the pad is read at the idle wait's steps
    watched.push_back({pad_id, fd});
    rebuild();
#else
    (void)pad_id;
    (void)path;
#endif
}

void PadWake::forgetDevice(int pad_id) {
    for (auto at = watched.begin(); at != watched.end();) {
        if (at->padId == pad_id) {
#if defined(__linux__)
            close(at->fd);
#endif
            at = watched.erase(at);
        } else {
            ++at;
        }
    }
    rebuild();
}

void PadWake::watchFile(const std::string& path) {
#if defined(__linux__)
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    if (inotify_add_watch(fd, path.c_str(), IN_MODIFY) < 0) {
        // The inotify descriptor is open even when the watch fails, so it is closed here or it
        // would leak.
        close(fd);
        return;
    }
    watched.push_back({-1, fd});
    rebuild();
#else
    (void)path;
#endif
}

void PadWake::drain() {
#if defined(__linux__)
    bool gone = false;
    for (Watched& w : watched) {
        char buffer[1024];
        ssize_t got = 0;
        while ((got = read(w.fd, buffer, sizeof buffer)) > 0) {
        }
        // A device pulled out reads as an error other than "nothing now"
        // (ENODEV), and would make every poll return at once.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            close(w.fd);
            // Only marked here: erasing inside the loop would invalidate its iterators.
            w.fd = -1;
            gone = true;
        }
    }
    if (!gone) return;
    std::erase_if(watched, [](const Watched& w) { return w.fd < 0; });
    rebuild();
#endif
}
