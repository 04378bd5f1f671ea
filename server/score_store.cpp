/*
 * Converts microsecond timestamps to the API's text form and fills in the entry that is handed
 * back after an insert.
 */
#include "server/score_store.h"

#include <chrono>
#include <ctime>

std::string isoTime(int64_t micros) {
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime ends at whole seconds, so the milliseconds are appended here: 1500000 micros leave
    // 1500 % 1000 = 500 and give 1970-01-01T00:00:01.500Z.
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(micros / 1000 % 1000));
    return text;
}

int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ScoreEntry addedEntry(const NewScore& score, int64_t id, int64_t rank, int64_t submitted_us) {
    ScoreEntry entry;
    entry.id = id;
    entry.rank = rank;
    entry.name = score.name;
    entry.score = score.outcome.score;
    entry.level = score.outcome.level;
    entry.cycle = score.outcome.cycle;
    entry.seconds = score.outcome.seconds;
    entry.submitted = isoTime(submitted_us);
    return entry;
}
