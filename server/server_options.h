// The command line of varnastelle-scores.
#pragma once

#include <string>

#include "server/client_address.h"
#include "server/replay_limits.h"

struct ServerOptions {
    std::string command = "serve";  // serve, remove, verify, replay-one
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database = "sqlite:varnastelle-scores.db";
    std::string site;  // the built page, served at /; "" for none
    std::string driveC;
    ReplayLimits limits;
    int ratePerMinute = 30;  // submissions per client address; 0: no limit
    TrustedProxies proxies;
    int threads = 64;
    int bodySeconds = 20;  // the longest a request's body may take to arrive
    int readSeconds = 5;   // the longest a wait for a byte may take
    long long removeId = 0;
};

extern const char* const serverUsage;

// "" when the arguments are read; else the fault, in one line.
std::string readServerOptions(int argc, char** argv, ServerOptions& options);
