/*
 * Keeps the scores, and the names with their owners' key hashes, in SQLite. The constructor runs
 * the migrations, so the schema stands before another method can be called. Each public method
 * then takes a connection from the pool and prepares its own statements on it. Work that spans
 * several writes runs inside a Transaction, which undoes all of it unless commit() is reached.
 * Ranks are not stored but follow from one order: higher score, then earlier submission, then
 * lower id.
 */
#include "server/sqlite_store.h"

namespace {

// The schema's versions, in order: each runs once, in the transaction that
// records it in schema_version.
const char* const migrations[] = {
    "CREATE TABLE names (name TEXT PRIMARY KEY, key_sha256 TEXT NOT NULL);"
    "CREATE TABLE scores (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL REFERENCES names(name), key_sha256 TEXT NOT NULL,"
    " score INTEGER NOT NULL, level INTEGER NOT NULL, cycle INTEGER NOT NULL, seconds INTEGER NOT NULL,"
    " recording BLOB NOT NULL, recording_sha256 TEXT NOT NULL UNIQUE,"
    " game_version TEXT NOT NULL, data_checksum INTEGER NOT NULL, submitted_us INTEGER NOT NULL);"
    "CREATE INDEX scores_by_rank ON scores (score DESC, submitted_us, id);",
};

// entryOf reads these by position, and forEach expects the recording right after them as column 7,
// so a change here must be made in all three places.
const char* const entryColumns = "id, name, score, level, cycle, seconds, submitted_us";

// Leaves `rank` at 0, since a row does not know its place; page() and entry() set it.
ScoreEntry entryOf(SqliteStatement& row) {
    ScoreEntry entry;
    entry.id = row.integer(0);
    entry.name = row.text(1);
    entry.score = static_cast<int>(row.integer(2));
    entry.level = static_cast<int>(row.integer(3));
    entry.cycle = static_cast<int>(row.integer(4));
    entry.seconds = row.integer(5);
    entry.submitted = isoTime(row.integer(6));
    return entry;
}

// Ends the transaction with a rollback unless it was committed.
struct Transaction {
    SqliteConnection& db;
    bool done = false;
    // Taking the write lock now keeps another writer from changing what this transaction reads
    // before it writes. If BEGIN throws, the destructor does not run, and there is nothing to roll
    // back.
    explicit Transaction(SqliteConnection& connection) : db(connection) { db.exec("BEGIN IMMEDIATE"); }
    void commit() {
        db.exec("COMMIT");
        // Set only once COMMIT has succeeded, so a failed commit is still rolled back.
        done = true;
    }
    ~Transaction() {
        // Calls SQLite directly because exec() may throw, and a throw from a destructor would end
        // the program.
        if (!done) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

// Counts the entries ahead of this one and adds 1: with scores 900, 700 and 700, the later 700 has
// two ahead and ranks 3. The condition must agree with the ORDER BY in page(), or the two would
// show different ranks.
int64_t rankOf(SqliteConnection& db, int score, int64_t submitted_us, int64_t id) {
    SqliteStatement count(db,
                          "SELECT COUNT(*) FROM scores WHERE score > ?1 OR (score = ?1 AND (submitted_us < ?2"
                          " OR (submitted_us = ?2 AND id < ?3)))");
    count.bind(1, int64_t{score}).bind(2, submitted_us).bind(3, id).step();
    return count.integer(0) + 1;
}

}  // namespace

// open() reads path_, which is therefore declared before pool_ and initialised first.
SqliteStore::SqliteStore(const std::string& path) : path_(path), pool_([this] { return open(); }) { migrate(); }

std::unique_ptr<SqliteConnection> SqliteStore::open() const {
    auto db = std::make_unique<SqliteConnection>(path_);
    // synchronous and foreign_keys belong to the connection, not the file, so each new connection
    // has to set them.
    db->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
    return db;
}

void SqliteStore::migrate() {
    auto db = pool_.take();
    // The lock is held before the version is read. Of two servers starting at once, the second
    // waits, then finds the schema up to date and runs no migration.
    Transaction transaction(*db);
    db->exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    SqliteStatement current(*db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    current.step();
    const int64_t have = current.integer(0);
    const int64_t known = static_cast<int64_t>(std::size(migrations));
    if (have > known)
        throw StoreError(path_ + ": the schema is newer (version " + std::to_string(have) + ") than this server's");
    // Versions count from 1 and the array from 0: a new file has version 0, so the loop starts
    // with version 1, which is migrations[0]. Append new migrations at the end, as files record
    // only the number.
    for (int64_t version = have + 1; version <= known; ++version) {
        db->exec(migrations[version - 1]);
        SqliteStatement(*db, "INSERT INTO schema_version (version) VALUES (?)").bind(1, version).step();
    }
    transaction.commit();
}

std::optional<AddResult> SqliteStore::refusalBeforeReplay(const std::string& name, const std::string& key_sha256,
                                                          const std::string& recording_sha256) {
    // No transaction spans these reads, so the answer can be out of date by the time of add(),
    // which checks again under the write lock.
    auto db = pool_.take();
    SqliteStatement holder(*db, "SELECT key_sha256 FROM names WHERE name = ?");
    if (holder.bind(1, name).step() && holder.text(0) != key_sha256) return AddResult::nameTaken;
    SqliteStatement known(*db, "SELECT 1 FROM scores WHERE recording_sha256 = ?");
    if (known.bind(1, recording_sha256).step()) return AddResult::duplicate;
    return std::nullopt;
}

AddResult SqliteStore::add(const NewScore& score, ScoreEntry& added) {
    auto db = pool_.take();
    return addIn(*db, score, added);
}

AddResult SqliteStore::addIn(SqliteConnection& db, const NewScore& score, ScoreEntry& added) {
    Transaction transaction(db);
    SqliteStatement holder(db, "SELECT key_sha256 FROM names WHERE name = ?");
    if (holder.bind(1, score.name).step()) {
        // Returning without commit() rolls back.
        if (holder.text(0) != score.keySha256) return AddResult::nameTaken;
    } else {
        // The name goes in first because scores.name refers to it.
        SqliteStatement(db, "INSERT INTO names (name, key_sha256) VALUES (?, ?)")
            .bind(1, score.name)
            .bind(2, score.keySha256)
            .step();
    }
    const int64_t submitted_us = nowMicros();
    const ReplayOutcome& outcome = score.outcome;
    SqliteStatement insert(db,
                           "INSERT INTO scores (name, key_sha256, score, level, cycle, seconds, recording,"
                           " recording_sha256, game_version, data_checksum, submitted_us)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, score.name).bind(2, score.keySha256).bind(3, int64_t{outcome.score}).bind(4, int64_t{outcome.level});
    insert.bind(5, int64_t{outcome.cycle}).bind(6, outcome.seconds).bindBlob(7, score.recording);
    insert.bind(8, score.recordingSha256).bind(9, outcome.gameVersion).bind(10, int64_t{outcome.dataChecksum});
    insert.bind(11, submitted_us).step();
    // The UNIQUE recording_sha256 refuses a known recording. The rollback also takes back a name
    // claimed above, so a duplicate claims none. `added` is still untouched here.
    if (insert.constraintBroken()) return AddResult::duplicate;
    // The last row id is kept per connection, so inserts made through others do not affect it.
    added.id = sqlite3_last_insert_rowid(db.handle());
    // Counted before the commit, while no other writer can shift the rank.
    added.rank = rankOf(db, outcome.score, submitted_us, added.id);
    transaction.commit();
    added = addedEntry(score, added.id, added.rank, submitted_us);
    return AddResult::added;
}

int64_t SqliteStore::total() {
    auto db = pool_.take();
    SqliteStatement count(*db, "SELECT COUNT(*) FROM scores");
    count.step();
    return count.integer(0);
}

std::vector<ScoreEntry> SqliteStore::page(int64_t limit, int64_t offset) {
    auto db = pool_.take();
    // The joined string lives only to the end of this declaration, which is enough: the
    // constructor has prepared the statement by then.
    SqliteStatement rows(*db, (std::string("SELECT ") + entryColumns +
                               " FROM scores ORDER BY score DESC, submitted_us, id LIMIT ? OFFSET ?")
                                  .c_str());
    rows.bind(1, limit).bind(2, offset);
    std::vector<ScoreEntry> entries;
    while (rows.step()) {
        entries.push_back(entryOf(rows));
        // The size already includes this row: with offset 20, the first row gets rank 21.
        entries.back().rank = offset + static_cast<int64_t>(entries.size());
    }
    return entries;
}

std::optional<ScoreEntry> SqliteStore::entry(int64_t id) {
    auto db = pool_.take();
    SqliteStatement row(*db, (std::string("SELECT ") + entryColumns + " FROM scores WHERE id = ?").c_str());
    if (!row.bind(1, id).step()) return std::nullopt;
    ScoreEntry entry = entryOf(row);
    // Uses the column's microseconds, as entry.submitted keeps only milliseconds and could not
    // settle near ties.
    entry.rank = rankOf(*db, entry.score, row.integer(6), id);
    return entry;
}

std::optional<std::string> SqliteStore::recording(int64_t id) {
    auto db = pool_.take();
    SqliteStatement row(*db, "SELECT recording FROM scores WHERE id = ?");
    if (!row.bind(1, id).step()) return std::nullopt;
    return row.blob(0);
}

bool SqliteStore::remove(int64_t id) {
    auto db = pool_.take();
    SqliteStatement(*db, "DELETE FROM scores WHERE id = ?").bind(1, id).step();
    // step() does not tell whether a row matched, but the change count does: 0 for an unknown id.
    // The name stays with its key.
    return sqlite3_changes(db->handle()) > 0;
}

void SqliteStore::forEach(const std::function<void(const StoredEntry&)>& visit) {
    auto db = pool_.take();
    SqliteStatement rows(*db, (std::string("SELECT ") + entryColumns + ", recording FROM scores ORDER BY id").c_str());
    // Only one recording is held at a time. The connection and its open read last until the final
    // visit returns.
    while (rows.step()) {
        StoredEntry stored{entryOf(rows), rows.blob(7)};
        visit(stored);
    }
}

bool SqliteStore::healthy() {
    try {
        // Inside the try, because opening a connection may be what fails.
        auto db = pool_.take();
        SqliteStatement one(*db, "SELECT 1");
        return one.step();
    } catch (const StoreError&) {
        return false;
    }
}
