// varnastelle-scores: the table of verified scores. See serverUsage.
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <thread>

#include "hosts/native/default_drive.h"
#include "server/open_store.h"
#include "server/operator_commands.h"
#include "server/replay_child.h"
#include "server/score_api.h"

namespace {

// Reads the kernel's link to the running binary, so the result does not depend on argv[0] or the
// working directory. A failed read gives an empty string, not an exception.
std::string ownExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

int serve(const ServerOptions& options, ScoreStore& store, const ReplayProgram& program) {
    // The cores this process may run on (taskset, a container's share), not all the machine's.
    cpu_set_t allowed;
    // A process pinned to four cores counts 4 here. If the mask cannot be read,
    // hardware_concurrency() may itself answer 0, so the fallback is held to at least 1.
    const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                               ? static_cast<unsigned>(CPU_COUNT(&allowed))
                               : std::max(1u, std::thread::hardware_concurrency());
    // `api` holds references to these locals. They are declared before `server` and so are
    // destroyed after it.
    Submissions submissions(store, program, cores);
    RateLimiter limiter(options.ratePerMinute);
    const ScoreApi api{store, submissions, limiter, options};
    httplib::Server server;
    serveScores(server, api);
    // Binding apart from listening lets a port already in use end in exit code 1 before the line
    // that announces the server is printed.
    if (!server.bind_to_port(options.host.c_str(), options.port)) {
        std::cerr << "varnastelle-scores: cannot listen on " << options.host << ':' << options.port << '\n';
        return 1;
    }
    std::cout << "varnastelle-scores: listening on " << options.host << ':' << options.port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc > 1 && std::string(argv[1]) == "--help") {
        std::cout << serverUsage;
        return 0;
    }
    ServerOptions options;
    // Exit code 2 marks a faulty command line; failures while running give 1.
    if (const std::string fault = readServerOptions(argc, argv, options); !fault.empty()) {
        std::cerr << "varnastelle-scores: " << fault << " (--help shows the usage)\n";
        return 2;
    }
    const std::string drive_c = options.driveC.empty() ? defaultDriveC() : options.driveC;
    // The child leaves here, before SIGPIPE is ignored and before a database is opened.
    if (options.command == "replay-one") return runReplayChild(drive_c, options.limits);
    // A replay child that dies while it is being fed must not take the
    // server with it.
    signal(SIGPIPE, SIG_IGN);
    const ReplayProgram program{ownExecutable(), drive_c, options.limits};
    // What this or a later step throws as a std::exception ends in the handler below.
    std::unique_ptr<ScoreStore> store = openScoreStore(options.database);
    if (options.command == "remove") return removeEntry(*store, options.removeId, std::cout);
    if (options.command == "verify") return verifyEntries(*store, program, std::cout);
    return serve(options, *store, program);
} catch (const std::exception& error) {
    std::cerr << "varnastelle-scores: " << error.what() << '\n';
    return 1;
}
