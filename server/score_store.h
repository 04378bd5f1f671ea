// Where the table is kept: one interface, over SQLite (sqlite:PATH) or
// PostgreSQL (postgresql://...). Every statement is parameterised; each
// store runs its versioned migrations once as it opens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/replay_outcome.h"

// An entry as the API shows it.
struct ScoreEntry {
    int64_t id = 0;
    std::string name;
    int score = 0;
    int level = 0;
    int cycle = 0;
    int64_t seconds = 0;
    std::string submitted;  // ISO 8601, UTC
    int64_t rank = 0;       // 1 is the best; equal scores by the earlier submission
};

// A verified submission, as it is stored.
struct NewScore {
    std::string recording;  // the file's bytes
    std::string recordingSha256;
    ReplayOutcome outcome;  // accepted
    std::string name;
    std::string keySha256;  // never the key itself
};

// A stored entry with its recording, for `verify`.
struct StoredEntry {
    ScoreEntry entry;
    std::string recording;
};

enum class AddResult { added, nameTaken, duplicate };

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Stores the entry; `added` fills it in with its id, time and rank. A
    // name belongs to the first key that used it.
    virtual AddResult add(const NewScore& score, ScoreEntry& added) = 0;
    // What can be told before the replay, so that a refused submission
    // costs none: the name is another key's, or the recording is known.
    virtual std::optional<AddResult> refusalBeforeReplay(const std::string& name, const std::string& key_sha256,
                                                         const std::string& recording_sha256) = 0;
    virtual int64_t total() = 0;
    // Best first, `limit` entries from the `offset`th.
    virtual std::vector<ScoreEntry> page(int64_t limit, int64_t offset) = 0;
    virtual std::optional<ScoreEntry> entry(int64_t id) = 0;
    virtual std::optional<std::string> recording(int64_t id) = 0;
    virtual bool remove(int64_t id) = 0;
    // Every entry with its recording, in id order, one at a time.
    virtual void forEach(const std::function<void(const StoredEntry&)>& visit) = 0;
    // The database answers.
    virtual bool healthy() = 0;
};

// The entry a store has just added, as the 201 shows it.
ScoreEntry addedEntry(const NewScore& score, int64_t id, int64_t rank, int64_t submitted_us);

// Microseconds since 1970 as ISO 8601 in UTC, to the millisecond.
std::string isoTime(int64_t micros);
int64_t nowMicros();
