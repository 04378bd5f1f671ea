/*
 * Chooses the score store by the URL's prefix: SQLite gets only the path after "sqlite:",
 * PostgreSQL the whole URL; other prefixes throw StoreError.
 */
#include "server/open_store.h"

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

std::unique_ptr<ScoreStore> openScoreStore(const std::string& url) {
    if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(url.substr(7));
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStore>(url);
    }
    throw StoreError("a database is sqlite:PATH or postgresql://...");
}
