// What wakes the window's idle wait when a pad has something to say. SDL
// reads a pad's events only when its events are pumped, and under X the
// idle wait is a poll() of the X server's socket, which a pad never makes
// readable. So the window keeps descriptors of its own that become readable
// with the pad's events, for the same poll(): each pad's device file opened
// once more (the kernel gives every reader the events), and for the test
// pad an inotify watch on its file, which a test's appended line makes
// readable as a real pad's press makes its device. Linux only; elsewhere
// there are none, and the pads are read at the idle wait's steps.
#pragma once

#include <string>
#include <vector>

class PadWake {
public:
    PadWake() = default;
    PadWake(const PadWake&) = delete;
    PadWake& operator=(const PadWake&) = delete;
    ~PadWake();

    // A pad's device file (SDL's path for it, none for a virtual pad),
    // under the pad's instance id.
    void watchDevice(int pad_id, const char* path);
    void forgetDevice(int pad_id);
    // A file that a test appends to (the test pad's).
    void watchFile(const std::string& path);

    // The descriptors to poll for reading.
    const std::vector<int>& descriptors() const { return fds; }
    // Reads what made them readable, so that the next poll waits again; a
    // device that went away is let go.
    void drain();

private:
    struct Watched {
        int padId;  // -1: the test pad's file
        int fd;
    };
    void rebuild();

    std::vector<Watched> watched;
    std::vector<int> fds;
};
