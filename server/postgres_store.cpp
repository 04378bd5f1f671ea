/*
 * Stores scores, their recordings and the key hash that holds each name in PostgreSQL.
 * Constructing the store migrates the schema; the methods then take a connection from the pool and
 * run their statements on it. Migrating and adding run in a transaction that rolls back unless
 * committed. Ranks are not stored: they follow from the order score descending, submission time,
 * id, which page() and rankOf() have to share.
 */
#include "server/postgres_store.h"

namespace {

// Element n takes the schema from version n to n + 1, so new steps go at the end and existing ones
// keep their place. The adjacent literals up to the comma form one element of three statements.
// add() relies on recording_sha256 being unique to detect a recording sent twice.
const char* const migrations[] = {
    "CREATE TABLE names (name TEXT PRIMARY KEY, key_sha256 TEXT NOT NULL);"
    "CREATE TABLE scores (id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL REFERENCES names(name), key_sha256 TEXT NOT NULL,"
    " score INTEGER NOT NULL, level INTEGER NOT NULL, cycle INTEGER NOT NULL, seconds BIGINT NOT NULL,"
    " recording BYTEA NOT NULL, recording_sha256 TEXT NOT NULL UNIQUE,"
    " game_version TEXT NOT NULL, data_checksum BIGINT NOT NULL, submitted_us BIGINT NOT NULL);"
    "CREATE INDEX scores_by_rank ON scores (score DESC, submitted_us, id);",
};

// The lock that the servers' migrations take turns at.
const char* const migrationLock = "SELECT pg_advisory_xact_lock(7261825300)";

// entryOf() reads these by position, 0 to 6, so a new order has to be made in both; forEach()
// appends the recording as column 7.
const char* const entryColumns = "SELECT id, name, score, level, cycle, seconds, submitted_us";

PostgresParameter number(int64_t value) { return {std::to_string(value)}; }

ScoreEntry entryOf(const PostgresResult& rows, int row) {
    ScoreEntry entry;
    entry.id = rows.integer(row, 0);
    entry.name = rows.text(row, 1);
    entry.score = static_cast<int>(rows.integer(row, 2));
    entry.level = static_cast<int>(rows.integer(row, 3));
    entry.cycle = static_cast<int>(rows.integer(row, 4));
    entry.seconds = rows.integer(row, 5);
    entry.submitted = isoTime(rows.integer(row, 6));
    return entry;
}

// Counts the rows that sort before this one and adds 1: with scores 500, 300, 300, the later 300
// has two rows before it and ranks 3. The id settles equal times, and the strict comparisons keep
// the row from counting itself.
int64_t rankOf(PostgresConnection& db, int64_t score, int64_t submitted_us, int64_t id) {
    const PostgresResult count = db.run(
        "SELECT COUNT(*) FROM scores WHERE score > $1 OR (score = $1 AND (submitted_us < $2"
        " OR (submitted_us = $2 AND id < $3)))",
        {number(score), number(submitted_us), number(id)});
    return count.integer(0, 0) + 1;
}

// Ends the transaction with a rollback unless it was committed; a
// connection whose rollback failed is not reused.
template <class Lease>
struct Transaction {
    Lease& db;
    bool done = false;
    explicit Transaction(Lease& lease) : db(lease) { db->run("BEGIN"); }
    void commit() {
        db->run("COMMIT");
        done = true;
    }
    ~Transaction() {
        if (done) return;
        // An exception leaving a destructor would terminate the program, so a failed rollback is
        // caught and the lease marked instead.
        try {
            db->run("ROLLBACK");
        } catch (const StoreError&) {
            db.broken();
        }
    }
};

}  // namespace

PostgresStore::PostgresStore(const std::string& url)
    : url_(url), pool_([this] { return std::make_unique<PostgresConnection>(url_); }) {
    migrate();
}

void PostgresStore::migrate() {
    auto db = pool_.take();
    Transaction transaction(db);
    // Taken before the version is read and held until the transaction ends: a server that waited
    // here reads the version the other one committed and skips those steps.
    db->run(migrationLock);
    db->run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const int64_t have = db->run("SELECT COALESCE(MAX(version), 0) FROM schema_version").integer(0, 0);
    const int64_t known = static_cast<int64_t>(std::size(migrations));
    if (have > known) throw StoreError("the schema is newer (version " + std::to_string(have) + ") than this server's");
    // On a fresh database have is 0, so migrations[0] runs and is recorded as version 1. Steps and
    // version rows commit together, so a failure leaves neither.
    for (int64_t version = have + 1; version <= known; ++version) {
        db->script(migrations[version - 1]);
        db->run("INSERT INTO schema_version (version) VALUES ($1)", {number(version)});
    }
    transaction.commit();
}

// A look before the costly replay. It writes and reserves nothing, so add() decides both questions
// again; a name that nobody holds yet passes.
std::optional<AddResult> PostgresStore::refusalBeforeReplay(const std::string& name, const std::string& key_sha256,
                                                            const std::string& recording_sha256) {
    auto db = pool_.take();
    const PostgresResult holder = db->run("SELECT key_sha256 FROM names WHERE name = $1", {{name}});
    if (holder.rows() > 0 && holder.text(0, 0) != key_sha256) return AddResult::nameTaken;
    if (db->run("SELECT 1 FROM scores WHERE recording_sha256 = $1", {{recording_sha256}}).rows() > 0)
        return AddResult::duplicate;
    return std::nullopt;
}

AddResult PostgresStore::add(const NewScore& score, ScoreEntry& added) {
    auto db = pool_.take();
    Transaction transaction(db);
    // A name being taken by another server at the same moment makes this
    // insert wait for that one's end, then read its holder.
    db->run("INSERT INTO names (name, key_sha256) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING",
            {{score.name}, {score.keySha256}});
    // A row is there whether the insert made it or found it. Returning here, or at the duplicate
    // below, leaves the transaction uncommitted, so a name first inserted by this call is rolled
    // back too.
    if (db->run("SELECT key_sha256 FROM names WHERE name = $1", {{score.name}}).text(0, 0) != score.keySha256)
        return AddResult::nameTaken;
    const ReplayOutcome& outcome = score.outcome;
    const PostgresResult inserted = db->run(
        "INSERT INTO scores (name, key_sha256, score, level, cycle, seconds, recording, recording_sha256,"
        " game_version, data_checksum, submitted_us) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10,"
        " (EXTRACT(EPOCH FROM clock_timestamp()) * 1000000)::BIGINT)"
        " ON CONFLICT (recording_sha256) DO NOTHING RETURNING id, submitted_us",
        {{score.name},
         {score.keySha256},
         number(outcome.score),
         number(outcome.level),
         number(outcome.cycle),
         number(outcome.seconds),
         {score.recording, true},
         {score.recordingSha256},
         {outcome.gameVersion},
         number(outcome.dataChecksum)});
    // ON CONFLICT DO NOTHING returns no row when the recording's hash is already stored.
    if (inserted.rows() == 0) return AddResult::duplicate;
    added.id = inserted.integer(0, 0);
    const int64_t submitted_us = inserted.integer(0, 1);
    added.rank = rankOf(*db, outcome.score, submitted_us, added.id);
    transaction.commit();
    added = addedEntry(score, added.id, added.rank, submitted_us);
    return AddResult::added;
}

int64_t PostgresStore::total() { return pool_.take()->run("SELECT COUNT(*) FROM scores").integer(0, 0); }

std::vector<ScoreEntry> PostgresStore::page(int64_t limit, int64_t offset) {
    auto db = pool_.take();
    const PostgresResult rows = db->run(
        (std::string(entryColumns) + " FROM scores ORDER BY score DESC, submitted_us, id LIMIT $1 OFFSET $2").c_str(),
        {number(limit), number(offset)});
    std::vector<ScoreEntry> entries;
    for (int row = 0; row < rows.rows(); ++row) {
        entries.push_back(entryOf(rows, row));
        // The query sorts as rankOf() counts, so the position gives the rank: with offset 20, the
        // first row ranks 21.
        entries.back().rank = offset + row + 1;
    }
    return entries;
}

std::optional<ScoreEntry> PostgresStore::entry(int64_t id) {
    auto db = pool_.take();
    const PostgresResult row =
        db->run((std::string(entryColumns) + " FROM scores WHERE id = $1").c_str(), {number(id)});
    if (row.rows() == 0) return std::nullopt;
    ScoreEntry entry = entryOf(row, 0);
    // Column 6 is read again as raw microseconds, since the entry holds only what isoTime() made
    // of it.
    entry.rank = rankOf(*db, entry.score, row.integer(0, 6), id);
    return entry;
}

std::optional<std::string> PostgresStore::recording(int64_t id) {
    const PostgresResult row = pool_.take()->run("SELECT recording FROM scores WHERE id = $1", {number(id)});
    if (row.rows() == 0) return std::nullopt;
    return row.bytes(0, 0);
}

bool PostgresStore::remove(int64_t id) {
    // RETURNING yields a row for a deleted score, so no rows means the id was not there. The name
    // keeps its holder in names.
    return pool_.take()->run("DELETE FROM scores WHERE id = $1 RETURNING id", {number(id)}).rows() > 0;
}

void PostgresStore::forEach(const std::function<void(const StoredEntry&)>& visit) {
    auto db = pool_.take();
    // Only the ids are fetched up front; each recording then comes in its own query, so that the
    // results never hold all recordings at once. The connection stays taken while visit runs.
    const PostgresResult ids = db->run("SELECT id FROM scores ORDER BY id");
    for (int row = 0; row < ids.rows(); ++row) {
        const PostgresResult one = db->run(
            (std::string(entryColumns) + ", recording FROM scores WHERE id = $1").c_str(), {{ids.text(row, 0)}});
        if (one.rows() == 0) continue;  // removed meanwhile
        visit(StoredEntry{entryOf(one, 0), one.bytes(0, 7)});
    }
}

bool PostgresStore::healthy() {
    try {
        return pool_.take()->run("SELECT 1").rows() == 1;
    } catch (const StoreError&) {
        return false;
    }
}
