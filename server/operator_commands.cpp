/*
 * Carries out the operator's work on a score store, writing its findings to the given stream and
 * returning 0 or 1 as the verdict. Verification replays each stored recording through
 * replayInChild and sets the outcome against the stored figures; an entry that differs is reported
 * and counted, and the run goes on to the next.
 */
#include "server/operator_commands.h"

#include <ostream>

int removeEntry(ScoreStore& store, long long id, std::ostream& out) {
    if (!store.remove(id)) {
        out << "no entry " << id << '\n';
        return 1;
    }
    out << "removed entry " << id << '\n';
    return 0;
}

namespace {

// What differs between the stored entry and its replay, or "".
std::string difference(const ScoreEntry& stored, const ReplayOutcome& replayed) {
    // A refused replay is reported by its error alone; its figures are not compared.
    if (!replayed.accepted) return replayed.error;
    std::string what;
    const auto compare = [&what](const char* field, int64_t was, int64_t is) {
        // Differences are joined by commas, as in "score 120 is now 100, level 3 is now 2".
        if (was != is)
            what += std::string(what.empty() ? "" : ", ") + field + " " + std::to_string(was) + " is now " +
                    std::to_string(is);
    };
    compare("score", stored.score, replayed.score);
    compare("level", stored.level, replayed.level);
    compare("cycle", stored.cycle, replayed.cycle);
    compare("seconds", stored.seconds, replayed.seconds);
    return what;
}

}  // namespace

int verifyEntries(ScoreStore& store, const ReplayProgram& program, std::ostream& out) {
    int64_t checked = 0, failed = 0;
    store.forEach([&](const StoredEntry& stored) {
        const std::vector<uint8_t> bytes(stored.recording.begin(), stored.recording.end());
        const std::string what = difference(stored.entry, replayInChild(program, bytes));
        ++checked;
        if (what.empty()) return;
        ++failed;
        out << "entry " << stored.entry.id << " (" << stored.entry.name << "): " << what << '\n';
    });
    out << checked << " entries replayed, " << failed << " no longer replay to their score\n";
    return failed == 0 ? 0 : 1;
}
