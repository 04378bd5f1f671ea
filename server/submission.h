// A submission to the table, from its fields to the answer: the checks of
// the name and key, the refusals that need no replay, the replay in a child
// process, and the store. Free of HTTP, so that its rules read in one place.
#pragma once

#include <optional>
#include <string>

#include "server/replay_spawn.h"
#include "server/score_store.h"

struct SubmissionFields {
    std::optional<std::string> recording, name, key;
};

struct Answer {
    int status = 200;
    std::string json;
};

class Submissions {
public:
    Submissions(ScoreStore& store, ReplayProgram program, unsigned replays_at_once);

    Answer submit(const SubmissionFields& fields);

private:
    ReplayOutcome replay(const std::string& recording);

    ScoreStore& store_;
    ReplayProgram program_;
    class ReplaySlots;
    std::shared_ptr<ReplaySlots> slots_;
};

// {"error": why} with its status.
Answer errorAnswer(int status, const std::string& why);
// An entry as the API gives it: with "seconds" and "submitted", or as the
// 201 answers it (id, name, score, level, cycle, rank).
std::string entryJson(const ScoreEntry& entry);
