/*
 * Turns the fields of a submission into a status and a JSON body, stopping at the first check that
 * fails. Checks of the fields and a query of the store come before the costly replay, whose
 * outcome then goes into the store with the score. Calls on several threads share one count of
 * free slots, so a submission may block until another's replay ends.
 */
#include "server/submission.h"

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/player_name.h"
#include "server/sha256.h"

// At most so many replays run at once: more than the machine has cores
// would only make each of them slower.
class Submissions::ReplaySlots {
public:
    explicit ReplaySlots(unsigned count) : free_(count) {}
    void take() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested again after each wake-up, since a wake-up can be spurious or
        // another thread may have taken the slot first.
        freed_.wait(lock, [this] { return free_ > 0; });
        --free_;
    }
    void giveBack() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++free_;
        }
        freed_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    unsigned free_;
};

namespace {

constexpr size_t maxKeyBytes = 256;

}  // namespace

// dump() escapes the text, so quotes in it are fine: the field "key" goes out as \"key\".
Answer errorAnswer(int status, const std::string& why) { return {status, nlohmann::json{{"error", why}}.dump()}; }

std::string entryJson(const ScoreEntry& entry) {
    nlohmann::json json{
        {"rank", entry.rank},   {"id", entry.id},       {"name", entry.name},       {"score", entry.score},
        {"level", entry.level}, {"cycle", entry.cycle}, {"seconds", entry.seconds}, {"submitted", entry.submitted}};
    return json.dump();
}

Submissions::Submissions(ScoreStore& store, ReplayProgram program, unsigned replays_at_once)
    : store_(store), program_(std::move(program)), slots_(std::make_shared<ReplaySlots>(replays_at_once)) {}

ReplayOutcome Submissions::replay(const std::string& recording) {
    slots_->take();
    const std::vector<uint8_t> bytes(recording.begin(), recording.end());
    ReplayOutcome outcome = replayInChild(program_, bytes);
    slots_->giveBack();
    return outcome;
}

Answer Submissions::submit(const SubmissionFields& fields) {
    // Tests presence only: an empty string passes here and is left to the checks below.
    for (const auto& [field, value] :
         {std::pair{"recording", &fields.recording}, {"name", &fields.name}, {"key", &fields.key}}) {
        if (!*value) return errorAnswer(400, std::string("the field \"") + field + "\" is missing");
    }
    if (const std::string fault = nameFault(*fields.name); !fault.empty()) return errorAnswer(400, fault);
    // Counted in bytes: 256 pass, 257 are refused.
    if (fields.key->empty() || fields.key->size() > maxKeyBytes)
        return errorAnswer(400, "the key is empty or too long");

    // Filled by position; the {} is the outcome, set after the replay. The key enters the score
    // only as its hash.
    NewScore score{*fields.recording, sha256Hex(*fields.recording), {}, *fields.name, sha256Hex(*fields.key)};
    const auto refusal = store_.refusalBeforeReplay(score.name, score.keySha256, score.recordingSha256);
    if (refusal == AddResult::nameTaken) return errorAnswer(403, "the name is held by another key");
    if (refusal == AddResult::duplicate) return errorAnswer(409, "this recording was sent before");

    score.outcome = replay(score.recording);
    if (!score.outcome.accepted) return errorAnswer(422, score.outcome.error);
    ScoreEntry added;
    // The store can still refuse here, as another submission may have taken the name or sent the
    // same recording during the replay.
    switch (store_.add(score, added)) {
        case AddResult::nameTaken: return errorAnswer(403, "the name is held by another key");
        case AddResult::duplicate: return errorAnswer(409, "this recording was sent before");
        case AddResult::added: break;
    }
    nlohmann::json json{{"id", added.id},       {"name", added.name},   {"score", added.score},
                        {"level", added.level}, {"cycle", added.cycle}, {"rank", added.rank}};
    return {201, json.dump()};
}
