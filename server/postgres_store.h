// The table in PostgreSQL, which several servers behind a load balancer
// share. The migrations run under an advisory lock, so that servers that
// start together migrate once; the submission time is the database's
// clock, so that all servers rank equal scores alike.
#pragma once

#include "server/connection_pool.h"
#include "server/postgres_connection.h"
#include "server/score_store.h"

class PostgresStore : public ScoreStore {
public:
    explicit PostgresStore(const std::string& url);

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
    void migrate();
    AddResult addIn(PostgresConnection& db, const NewScore& score, ScoreEntry& added);

    std::string url_;
    ConnectionPool<PostgresConnection> pool_;
};
