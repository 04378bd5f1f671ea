// The table in one SQLite file: made with its schema on first start, in
// WAL mode (readers never wait for the writer), synchronous=FULL, so that
// an answered submission is on disk before its 201 goes out. Several
// threads share a pool of connections; writes take the file's write lock
// at their start (BEGIN IMMEDIATE), so two servers on one file take turns.
#pragma once

#include "server/connection_pool.h"
#include "server/score_store.h"
#include "server/sqlite_connection.h"

class SqliteStore : public ScoreStore {
public:
    explicit SqliteStore(const std::string& path);

    AddResult add(const NewScore& score, ScoreEntry& added) override;
    std::optional<AddResult> refusalBeforeReplay(const std::string& name, const std::string& key_sha256,
                                                 const std::string& recording_sha256) override;
    int64_t total() override;
    std::vector<ScoreEntry> page(int64_t limit, int64_t offset) override;
    std::optional<ScoreEntry> entry(int64_t id) override;
    std::optional<std::string> recording(int64_t id) override;
    bool remove(int64_t id) override;
    void forEach(const std::function<void(const StoredEntry&)>& visit) override;
    bool healthy() override;

private:
    std::unique_ptr<SqliteConnection> open() const;
    void migrate();
    AddResult addIn(SqliteConnection& db, const NewScore& score, ScoreEntry& added);

    std::string path_;
    ConnectionPool<SqliteConnection> pool_;
};
