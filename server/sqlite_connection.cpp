/*
 * Wraps SQLite's C handles so that destructors release them and failures are thrown as StoreError.
 * A statement is prepared as it is constructed, bound through chained calls with parameters
 * counted from 1, stepped, then read by columns counted from 0. It keeps the connection's bare
 * handle, so the connection must outlive it.
 */
#include "server/sqlite_connection.h"

#include "server/score_store.h"

SqliteConnection::SqliteConnection(const std::string& path) {
    // NOMUTEX leaves out SQLite's own locking of the connection, so only one thread at a time may
    // use it.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here: the destructor does not run when the constructor throws.
        const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        throw StoreError(path + ": " + why);
    }
    // Writers wait for each other rather than fail at once.
    sqlite3_busy_timeout(db_, 30000);
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

void SqliteConnection::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "failed";
        sqlite3_free(error);
        throw StoreError("SQLite: " + why);
    }
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, const char* sql) : db_(connection.handle()) {
    check(sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not live until step().
    check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const std::string& bytes) {
    check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // This returns false just as the end of the rows does, so a caller whose insert may collide
    // has to ask constraintBroken() afterwards.
    if (rc == SQLITE_CONSTRAINT) {
        constraint_ = true;
        return false;
    }
    throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
}

int64_t SqliteStatement::integer(int column) { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::text(int column) {
    // The text is fetched before its length, because fetching may convert the value. NULL reads as
    // an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::string SqliteStatement::blob(int column) {
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; both read as empty.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}
