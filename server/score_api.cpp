/*
 * Serves the score table over HTTP: submitting, paging, single entries, recordings and a health
 * check, plus an optional static site. serveScores() sets the limits and registers the routes,
 * whose handlers turn requests into calls on the store or the submissions and answer in JSON,
 * except for recordings. A submission passes the pre-routing handler first, since its form type
 * must be set aside before a route is chosen. Exceptions from handlers end in one place as a 503.
 */
#include "server/score_api.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "server/client_address.h"
#include "server/multipart_form.h"

namespace {

using Clock = std::chrono::steady_clock;

void answer(httplib::Response& response, const Answer& what) {
    response.status = what.status;
    response.set_content(what.json, "application/json");
}

// The body as it arrives; false when it came too slowly, was too large
// or was cut off.
bool readBody(const httplib::ContentReader& reader, Clock::time_point deadline, std::string& body) {
    // Returning false makes the library stop reading. The deadline is checked as each chunk
    // arrives, so a client that sends nothing is bounded by the read timeout instead.
    return reader([&](const char* data, size_t length) {
        body.append(data, length);
        return Clock::now() < deadline;
    });
}

std::optional<std::string> field(const std::map<std::string, std::string>& fields, const char* name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// cpp-httplib 0.11 hands a multipart body to a route only through its own
// parser, which calls back once a part's headers have come whole: a
// deadline checked there would wait on the client. So a submission's type
// is set aside before routing, the route gets the body raw, chunk by
// chunk, and reads the form itself (server/multipart_form.h). The request
// is the server's own, not const: only the reference to it is.
constexpr const char* formTypeHeader = "X-Varnastelle-Form-Type";

// Afterwards Content-Type says application/octet-stream and the real type stands under
// formTypeHeader, where postScore() looks for the boundary. A header of that name sent by the
// client is erased first, so it cannot shadow the real one. Unhandled lets routing go on.
httplib::Server::HandlerResponse setFormTypeAside(const httplib::Request& request, httplib::Response&) {
    if (request.method == "POST" && request.path == "/api/scores") {
        auto& headers = const_cast<httplib::Headers&>(request.headers);
        const std::string type = request.get_header_value("Content-Type");
        headers.erase(formTypeHeader);
        headers.erase("Content-Type");
        headers.emplace(formTypeHeader, type);
        headers.emplace("Content-Type", "application/octet-stream");
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

void postScore(const ScoreApi& api, const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader& reader) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(api.options.bodySeconds);
    std::string body;
    if (!readBody(reader, deadline, body)) {
        // Part of the body may still be unread, and on a kept connection it would be taken for the
        // next request.
        response.set_header("Connection", "close");
        // The library has already set 413 when the body exceeds the payload limit, so this is
        // asked before the clock; what is left after both is a broken body.
        if (response.status == 413) return answer(response, errorAnswer(413, "the body is over 4 MiB"));
        if (Clock::now() >= deadline) return answer(response, errorAnswer(408, "the body came too slowly"));
        return answer(response, errorAnswer(400, "the body could not be read"));
    }
    const std::optional<std::string> boundary = formBoundary(request.get_header_value(formTypeHeader));
    const auto form = boundary ? formFields(body, *boundary) : std::nullopt;
    if (!form) return answer(response, errorAnswer(400, "a submission is multipart/form-data"));
    const SubmissionFields fields{field(*form, "recording"), field(*form, "name"), field(*form, "key")};
    const std::string client =
        clientAddress(request.remote_addr, request.get_header_value("X-Forwarded-For"), api.options.proxies);
    // Counted only after the form has parsed, so a malformed body does not use up the client's
    // minute, and before submit(), so a refused client costs no further work.
    if (!api.limiter.allow(client)) return answer(response, errorAnswer(429, "too many submissions in a minute"));
    answer(response, api.submissions.submit(fields));
}

// A whole number of at least 0 from the query, `fallback` when absent; -1
// when it is no such number.
int64_t queryNumber(const httplib::Request& request, const char* name, int64_t fallback) {
    if (!request.has_param(name)) return fallback;
    const std::string text = request.get_param_value(name);
    // Twelve digits fit easily in an int64_t, so stoll() cannot overflow. A sign or a space also
    // gives -1, which getScores() turns into a 400 for either parameter.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(text);
}

void getScores(const ScoreApi& api, const httplib::Request& request, httplib::Response& response) {
    const int64_t limit = queryNumber(request, "limit", 20);
    const int64_t offset = queryNumber(request, "offset", 0);
    if (limit < 1 || limit > 100 || offset < 0)
        return answer(response, errorAnswer(400, "limit is 1 to 100 and offset 0 or more"));
    nlohmann::json scores = nlohmann::json::array();
    // entryJson() returns text; parsing it nests the entry as an object, where the bare text would
    // become a quoted string.
    for (const ScoreEntry& entry : api.store.page(limit, offset))
        scores.push_back(nlohmann::json::parse(entryJson(entry)));
    answer(response, {200, nlohmann::json{{"total", api.store.total()}, {"scores", scores}}.dump()});
}

// The route's pattern admits digits only, and 18 of them always fit in an int64_t. A longer id
// becomes -1, which matches no row of a table whose ids count up from 1, so the answer is 404.
int64_t pathId(const httplib::Request& request) {
    const std::string text = request.matches[1];
    return text.size() > 18 ? -1 : std::stoll(text);
}

void getEntry(const ScoreApi& api, const httplib::Request& request, httplib::Response& response) {
    const std::optional<ScoreEntry> entry = api.store.entry(pathId(request));
    if (!entry) return answer(response, errorAnswer(404, "no such entry"));
    answer(response, {200, entryJson(*entry)});
}

void getRecording(const ScoreApi& api, const httplib::Request& request, httplib::Response& response) {
    const int64_t id = pathId(request);
    const std::optional<std::string> recording = api.store.recording(id);
    if (!recording) return answer(response, errorAnswer(404, "no such entry"));
    response.set_header("Content-Disposition", "attachment; filename=\"varnastelle-" + std::to_string(id) + ".rec\"");
    response.set_content(*recording, "application/octet-stream");
}

// Rethrowing is the way to learn the type behind an exception_ptr; a StoreError gets a prefix that
// names the database.
void onException(const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
    std::string why = "the server failed";
    try {
        std::rethrow_exception(thrown);
    } catch (const StoreError& error) {
        why = std::string("the database failed: ") + error.what();
    } catch (const std::exception& error) {
        why = error.what();
    }
    answer(response, errorAnswer(503, why));
}

}  // namespace

// Call this before the server starts listening. The handlers keep a reference to api, so it must
// outlive the server; the thread count is copied.
void serveScores(httplib::Server& server, const ScoreApi& api) {
    const ServerOptions& options = api.options;
    const int threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // The same bound as the replay child's input, so a body that passes here holds no recording
    // too large for it.
    server.set_payload_max_length(maxSubmissionBytes);
    server.set_read_timeout(options.readSeconds, 0);
    server.set_write_timeout(options.readSeconds, 0);
    server.set_keep_alive_timeout(5);
    // The headers and the body go out in two writes: without this, the
    // second waits for the client's delayed ACK (some 40 ms).
    server.set_tcp_nodelay(true);
    server.set_exception_handler(onException);
    server.set_pre_routing_handler(setFormTypeAside);
    server.Post("/api/scores",
                [&api](const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) { postScore(api, request, response, reader); });
    server.Get("/api/scores", [&api](const httplib::Request& q, httplib::Response& r) { getScores(api, q, r); });
    // The pattern has to match the whole path, so /api/scores/7/recording does not end up here but
    // at the next route.
    server.Get(R"(/api/scores/(\d+))",
               [&api](const httplib::Request& q, httplib::Response& r) { getEntry(api, q, r); });
    server.Get(R"(/api/scores/(\d+)/recording)",
               [&api](const httplib::Request& q, httplib::Response& r) { getRecording(api, q, r); });
    server.Get("/healthz", [&api](const httplib::Request&, httplib::Response& r) {
        answer(r, api.store.healthy() ? Answer{200, R"({"status":"ok"})"}
                                      : errorAnswer(503, "the database does not answer"));
    });
    // An empty site means that only the API is served; a folder that cannot be mounted stops the
    // start instead of answering 404 later.
    if (!options.site.empty() && !server.set_mount_point("/", options.site)) {
        throw std::runtime_error(options.site + ": no such folder");
    }
}
