// A PostgreSQL connection through libpq, in the terms the score store
// needs: statements with parameters only (PQexecParams), results as text,
// every failure a StoreError.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PostgresResult {
public:
    explicit PostgresResult(PGresult* result) : result_(result, PQclear) {}
    int rows() const { return PQntuples(result_.get()); }
    std::string text(int row, int column) const;
    int64_t integer(int row, int column) const;
    // A bytea column, as the server sends it in text (hex).
    std::string bytes(int row, int column) const;
    bool succeeded() const;
    // The statement broke a unique constraint.
    bool uniqueViolation() const;

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

// One parameter: text, or bytes sent as they are (bytea).
struct PostgresParameter {
    std::string value;
    bool binary = false;
};

class PostgresConnection {
public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // StoreError unless the statement succeeded (or, with
    // allow_unique_violation, broke a unique constraint).
    PostgresResult run(const char* sql, const std::vector<PostgresParameter>& parameters = {},
                       bool allow_unique_violation = false);
    // Statements without parameters, several in one string (migrations).
    void script(const char* sql);
    bool ok() const { return PQstatus(connection_) == CONNECTION_OK; }

private:
    PGconn* connection_;
};
