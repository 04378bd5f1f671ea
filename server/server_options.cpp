/*
 * Turns the command line into ServerOptions. readServerOptions takes an optional command word,
 * then looks up each argument in a table of setters, which write the value that follows it into
 * the options. A setter refuses a bad value by throwing std::invalid_argument, and
 * readServerOptions turns that into its returned text, so the caller has one kind of fault to
 * handle. Options are applied as they are met: a later one overrides an earlier one of the same
 * field, except that proxies add up, and after a fault the earlier ones remain set.
 */
#include "server/server_options.h"

#include <functional>
#include <map>
#include <stdexcept>

const char* const serverUsage =
    "usage: varnastelle-scores [--listen ADDRESS:PORT] [--database URL] [--site DIR] [OPTION ...]\n"
    "       varnastelle-scores remove --database URL ID\n"
    "       varnastelle-scores verify --database URL\n"
    "Serves the table of verified scores: every entry is a recording that the\n"
    "server has replayed under the game's rules to its score.\n"
    "  --listen ADDRESS:PORT   where to listen (default 127.0.0.1:8080)\n"
    "  --database URL          sqlite:PATH (default sqlite:varnastelle-scores.db)\n"
    "                          or postgresql://...\n"
    "  --site DIR              serve the built page from DIR at /\n"
    "  --drive-c DIR           the game's data to replay with (default: the game's own)\n"
    "  --rate-limit N          submissions per client address a minute (default 30, 0: none)\n"
    "  --trusted-proxy ADDR    a reverse proxy whose X-Forwarded-For names the client\n"
    "                          (may be given more than once; default: none)\n"
    "  --replay-cpu-seconds N  CPU time of one replay (default 60)\n"
    "  --replay-memory-mib N   address space of one replay (default 1024)\n"
    "  --replay-wall-seconds N wall time of one replay (default 120)\n"
    "  --threads N             connections served at once (default 64)\n"
    "  --body-seconds N        the longest a request's body may take (default 20)\n"
    "  --read-seconds N        the longest a wait for a client's next byte (default 5)\n";

namespace {

// Reads `text` as an int and accepts it only if the number reaches to the end: for "20s" stoi
// stops with `used` at 2 while the size is 3, so it is refused. `option` serves only the message.
int number(const std::string& option, const std::string& text, int least) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        // Text that is no number, or one too large for an int, lands here. Zero differs from the
        // size of a non-empty text, so the test below refuses it; an empty text has size 0 too and
        // needs its own test.
        used = 0;
    }
    if (used != text.size() || text.empty() || value < least)
        throw std::invalid_argument(option + " needs a whole number of at least " + std::to_string(least));
    return value;
}

// Splits at the last colon, so that an IPv6 address keeps its own: "[::1]:8080" gives the host
// "[::1]" and the port 8080. An empty host is refused.
void readListen(const std::string& text, ServerOptions& options) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) throw std::invalid_argument("--listen needs ADDRESS:PORT");
    options.host = text.substr(0, colon);
    // The brackets only set the address apart from the port and are dropped: of the 5 characters
    // of "[::1]" the middle 3 remain.
    if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']')
        options.host = options.host.substr(1, options.host.size() - 2);
    options.port = number("--listen", text.substr(colon + 1), 0);
    // number() checks only the lower bound, so the upper one is checked here.
    if (options.port > 65535) throw std::invalid_argument("--listen: no port above 65535");
}

using Setter = std::function<void(const std::string&, ServerOptions&)>;

// The table is built on the first call and kept. Its functions hold no state and write only to the
// options they are given. Two spellings may set one field, as --replay-cpu-seconds and
// --cpu-seconds do; each passes its own name to number(), so that a fault names the option as it
// was typed. A new numeric option needs its least value here: 0 where zero has a meaning, as for
// the rate limit.
const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table{
        {"--listen", readListen},
        {"--database", [](const std::string& v, ServerOptions& o) { o.database = v; }},
        {"--site", [](const std::string& v, ServerOptions& o) { o.site = v; }},
        {"--drive-c", [](const std::string& v, ServerOptions& o) { o.driveC = v; }},
        {"--rate-limit",
         [](const std::string& v, ServerOptions& o) { o.ratePerMinute = number("--rate-limit", v, 0); }},
        {"--trusted-proxy", [](const std::string& v, ServerOptions& o) { o.proxies.addresses.insert(v); }},
        {"--replay-cpu-seconds",
         [](const std::string& v, ServerOptions& o) { o.limits.cpuSeconds = number("--replay-cpu-seconds", v, 1); }},
        {"--cpu-seconds",
         [](const std::string& v, ServerOptions& o) { o.limits.cpuSeconds = number("--cpu-seconds", v, 1); }},
        {"--replay-memory-mib",
         [](const std::string& v, ServerOptions& o) { o.limits.memoryMiB = number("--replay-memory-mib", v, 64); }},
        {"--memory-mib",
         [](const std::string& v, ServerOptions& o) { o.limits.memoryMiB = number("--memory-mib", v, 64); }},
        {"--replay-wall-seconds",
         [](const std::string& v, ServerOptions& o) { o.limits.wallSeconds = number("--replay-wall-seconds", v, 1); }},
        {"--threads", [](const std::string& v, ServerOptions& o) { o.threads = number("--threads", v, 1); }},
        {"--body-seconds",
         [](const std::string& v, ServerOptions& o) { o.bodySeconds = number("--body-seconds", v, 1); }},
        {"--read-seconds",
         [](const std::string& v, ServerOptions& o) { o.readSeconds = number("--read-seconds", v, 1); }},
    };
    return table;
}

}  // namespace

std::string readServerOptions(int argc, char** argv, ServerOptions& options) try {
    int first = 1;
    // A command counts only as the first argument. Without one, options.command keeps its default
    // and the options begin at index 1.
    if (argc > 1 && (std::string(argv[1]) == "remove" || std::string(argv[1]) == "verify" ||
                     std::string(argv[1]) == "replay-one")) {
        options.command = argv[1];
        first = 2;
    }
    bool haveId = false;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto setter = setters().find(arg);
        if (setter != setters().end()) {
            if (i + 1 >= argc) return arg + " needs a value";
            // The increment steps over the value, so the loop does not read it as an option.
            setter->second(argv[++i], options);
        } else if (options.command == "remove" && !haveId && !arg.empty() && arg[0] != '-') {
            // Only the first bare argument is the ID; a second one falls through to the unknown
            // arguments.
            options.removeId = number("remove", arg, 1);
            haveId = true;
        } else {
            return "unknown argument " + arg;
        }
    }
    if (options.command == "remove" && !haveId) return "remove needs the ID of an entry";
    return "";
} catch (const std::invalid_argument& fault) {
    return fault.what();
}
