// The table's HTTP API on cpp-httplib: POST /api/scores, GET /api/scores,
// /api/scores/ID and its recording, /healthz, and the built page at /.
#pragma once

#include <httplib.h>

#include "server/rate_limiter.h"
#include "server/score_store.h"
#include "server/server_options.h"
#include "server/submission.h"

struct ScoreApi {
    ScoreStore& store;
    Submissions& submissions;
    RateLimiter& limiter;
    const ServerOptions& options;
};

// Routes and limits onto `server`; `api` must outlive it.
void serveScores(httplib::Server& server, const ScoreApi& api);
