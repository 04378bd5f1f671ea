/*
 * Runs one replay in a separate process and turns whatever happens into an outcome. The child is
 * spawned with pipes, the recording is written and the reply read in one poll loop under a
 * wall-clock deadline, and the child is then reaped. Its output is parsed only if it closed that
 * output in time and exited with 0; otherwise its wait status is put into words.
 */
#include "server/replay_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

ReplayOutcome refused(const std::string& why) {
    ReplayOutcome outcome;
    outcome.error = why;
    return outcome;
}

// A descriptor of -1 means not open; exchange() sets input to -1 once it has closed it, so that
// replayInChild() does not close it twice.
struct Child {
    pid_t pid = -1;
    int input = -1;   // the child's standard input, written here
    int output = -1;  // its standard output, read here
};

// The child with its standard input and output on pipes and its standard
// error on /dev/null; every pipe is close-on-exec, so that no other
// thread's child inherits one.
bool startChild(const ReplayProgram& program, Child& child) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so the child keeps these two while the original
    // pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string cpu = std::to_string(program.limits.cpuSeconds);
    const std::string memory = std::to_string(program.limits.memoryMiB);
    const char* argv[] = {program.executable.c_str(),
                          "replay-one",
                          "--drive-c",
                          program.driveC.c_str(),
                          "--cpu-seconds",
                          cpu.c_str(),
                          "--memory-mib",
                          memory.c_str(),
                          nullptr};
    const int failed =
        posix_spawn(&child.pid, program.executable.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must be closed here: while this process held out[1], reading the output
    // would never reach its end.
    close(in[0]), close(out[1]);
    if (failed != 0) {
        close(in[1]), close(out[0]);
        return false;
    }
    child.input = in[1];
    child.output = out[0];
    // A write larger than the free space in the pipe would otherwise block, and the loop could
    // neither read the output nor watch the deadline.
    fcntl(child.input, F_SETFL, O_NONBLOCK);
    return true;
}

// Feeds the recording in and reads the outcome line until the child closes
// its output or the deadline passes; false on the deadline.
bool exchange(Child& child, const std::vector<uint8_t>& recording, Clock::time_point deadline, std::string& line) {
    size_t sent = 0;
    // Closing the pipe is what tells the child that the input is complete; with nothing to send,
    // that happens at once.
    if (recording.empty()) close(child.input), child.input = -1;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fds[2] = {{child.output, POLLIN, 0}, {child.input, POLLOUT, 0}};
        const int ready = poll(fds, child.input >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the
        // read then returns 0 and ends the loop.
        if (fds[0].revents != 0) {
            char block[4096];
            const ssize_t got = read(child.output, block, sizeof block);
            if (got == 0) return true;
            // Output past the cap is still read but dropped, so a talkative child neither blocks
            // on a full pipe nor fills memory. The size is checked before appending, so line can
            // reach 65535 + 4096 bytes.
            if (got > 0 && line.size() < 65536) line.append(block, static_cast<size_t>(got));
            if (got < 0 && errno != EINTR && errno != EAGAIN) return true;
        }
        if (child.input >= 0 && fds[1].revents != 0) {
            const ssize_t put = write(child.input, recording.data() + sent, recording.size() - sent);
            if (put > 0) sent += static_cast<size_t>(put);
            // A child that stopped reading (it died, or took what it needed) ends the feeding.
            if (sent == recording.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close(child.input);
                child.input = -1;
            }
        }
    }
}

// How a child that gave no outcome ended, in one line.
std::string childFault(int status, bool timed_out, const ReplayLimits& limits) {
    // Checked first, because the server's own SIGKILL at the deadline would otherwise read as the
    // CPU limit below.
    if (timed_out) return "the replay took longer than " + std::to_string(limits.wallSeconds) + " seconds";
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return "the replay used more than " + std::to_string(limits.cpuSeconds) + " seconds of CPU time";
    // An allocation failure that nothing catches ends in abort(), hence SIGABRT.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT)
        return "the replay ran out of memory (" + std::to_string(limits.memoryMiB) + " MiB)";
    return "the replay failed";
}

}  // namespace

ReplayOutcome replayInChild(const ReplayProgram& program, const std::vector<uint8_t>& recording) {
    Child child;
    if (!startChild(program, child)) return refused("the replay could not be started");
    std::string line;
    const bool finished =
        exchange(child, recording, Clock::now() + std::chrono::seconds(program.limits.wallSeconds), line);
    // The kill has to come before waitpid(), which would otherwise wait for a child that may hang.
    // The wait also runs after a kill, so that no zombie is left.
    if (!finished) kill(child.pid, SIGKILL);
    if (child.input >= 0) close(child.input);
    close(child.output);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
    if (finished && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        ReplayOutcome outcome = outcomeFromJson(line);
        return outcome;
    }
    ReplayOutcome outcome = refused(childFault(status, !finished, program.limits));
    outcome.childFailed = true;
    return outcome;
}
