/*
 * Wraps libpq so that failures surface as StoreError carrying the first line of the server's or
 * library's message. A connection is opened by the constructor and closed by the destructor; run
 * sends one statement with parameters, script sends plain SQL, and the result's methods convert
 * the text form of the values that come back.
 */
#include "server/postgres_connection.h"

#include <cstring>

#include "server/score_store.h"

namespace {

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    throw StoreError("PostgreSQL: a bytea value that is not hex");
}

}  // namespace

std::string PostgresResult::text(int row, int column) const { return PQgetvalue(result_.get(), row, column); }

int64_t PostgresResult::integer(int row, int column) const { return std::stoll(text(row, column)); }

std::string PostgresResult::bytes(int row, int column) const {
    const char* hex = PQgetvalue(result_.get(), row, column);
    const size_t length = static_cast<size_t>(PQgetlength(result_.get(), row, column));
    if (length < 2 || std::strncmp(hex, "\\x", 2) != 0) throw StoreError("PostgreSQL: a bytea value not in hex");
    std::string bytes;
    bytes.reserve((length - 2) / 2);
    // Two hex digits make one byte, counted from behind the \x prefix: \x4a6f gives the bytes 4a
    // and 6f, "Jo".
    for (size_t i = 2; i + 1 < length; i += 2) bytes += static_cast<char>(hexValue(hex[i]) * 16 + hexValue(hex[i + 1]));
    return bytes;
}

bool PostgresResult::succeeded() const {
    const ExecStatusType status = PQresultStatus(result_.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool PostgresResult::uniqueViolation() const {
    const char* state = PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE);
    return state != nullptr && std::strcmp(state, "23505") == 0;
}

PostgresConnection::PostgresConnection(const std::string& url) : connection_(PQconnectdb(url.c_str())) {
    if (PQstatus(connection_) != CONNECTION_OK) {
        // The message is copied before PQfinish frees it. The connection must be closed here
        // because a destructor does not run for an object whose constructor throws.
        const std::string why = PQerrorMessage(connection_);
        PQfinish(connection_);
        throw StoreError("PostgreSQL: " + why.substr(0, why.find('\n')));
    }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

PostgresResult PostgresConnection::run(const char* sql, const std::vector<PostgresParameter>& parameters,
                                       bool allow_unique_violation) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const PostgresParameter& parameter : parameters) {
        // These pointers lead into the caller's parameters, which must stay unchanged until
        // PQexecParams returns. The length counts for binary values only; text values are read up
        // to their terminating zero.
        values.push_back(parameter.value.c_str());
        lengths.push_back(static_cast<int>(parameter.value.size()));
        formats.push_back(parameter.binary ? 1 : 0);
    }
    // The null type list leaves the server to infer the parameter types. The final 0 asks for
    // results as text, which integer and bytes rely on.
    PostgresResult result(PQexecParams(connection_, sql, static_cast<int>(parameters.size()), nullptr, values.data(),
                                       lengths.data(), formats.data(), 0));
    // With allow_unique_violation a duplicate key comes back as a result that did not succeed, so
    // the caller has to ask uniqueViolation before taking the statement as done.
    if (result.succeeded() || (allow_unique_violation && result.uniqueViolation())) return result;
    const std::string why = PQerrorMessage(connection_);
    throw StoreError("PostgreSQL: " + why.substr(0, why.find('\n')));
}

// PQexec accepts several statements separated by semicolons, which PQexecParams in run does not,
// but it takes no parameters.
void PostgresConnection::script(const char* sql) {
    const PostgresResult result(PQexec(connection_, sql));
    if (result.succeeded()) return;
    const std::string why = PQerrorMessage(connection_);
    throw StoreError("PostgreSQL: " + why.substr(0, why.find('\n')));
}
