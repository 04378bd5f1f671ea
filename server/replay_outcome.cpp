/*
 * Writes a replay's outcome as JSON and reads it back, so the two functions must agree on keys and
 * types. A refusal carries just its error, an accepted outcome the game's values. dump() without
 * indentation escapes line breaks inside strings, which keeps the text on one line.
 */
#include "server/replay_outcome.h"

#include <nlohmann/json.hpp>

std::string outcomeJson(const ReplayOutcome& outcome) {
    nlohmann::json json;
    json["accepted"] = outcome.accepted;
    if (!outcome.accepted) {
        json["error"] = outcome.error;
    } else {
        json["score"] = outcome.score;
        json["level"] = outcome.level;
        json["cycle"] = outcome.cycle;
        json["seconds"] = outcome.seconds;
        json["version"] = outcome.gameVersion;
        json["dataChecksum"] = outcome.dataChecksum;
    }
    return json.dump();
}

ReplayOutcome outcomeFromJson(const std::string& line) {
    ReplayOutcome outcome;
    try {
        const nlohmann::json json = nlohmann::json::parse(line);
        outcome.accepted = json.at("accepted").get<bool>();
        if (!outcome.accepted) {
            outcome.error = json.at("error").get<std::string>();
            return outcome;
        }
        outcome.score = json.at("score").get<int>();
        outcome.level = json.at("level").get<int>();
        outcome.cycle = json.at("cycle").get<int>();
        outcome.seconds = json.at("seconds").get<int64_t>();
        outcome.gameVersion = json.at("version").get<std::string>();
        outcome.dataChecksum = json.at("dataChecksum").get<uint32_t>();
    } catch (const nlohmann::json::exception&) {
        // Parsing may fail halfway, after accepted was set to true; starting from a fresh outcome
        // makes sure that a partial one is not taken as accepted.
        outcome = ReplayOutcome{};
        outcome.error = "the replay gave no outcome";
    }
    return outcome;
}
