// What a replay of a submitted recording comes to: the game's own records
// at its end, or why the recording is refused. The replay child writes it
// as one JSON line; the server reads it back.
#pragma once

#include <cstdint>
#include <string>

struct ReplayOutcome {
    bool accepted = false;
    std::string error;  // why not, in one line, when not accepted
    int score = 0;
    int level = 0;
    int cycle = 0;
    int64_t seconds = 0;  // of play, by the recording's clock
    std::string gameVersion;
    uint32_t dataChecksum = 0;
    // The child gave no outcome: it died, ran out of time or was not
    // started. Not the recording's fault for certain, so `verify` tells it apart.
    bool childFailed = false;
};

std::string outcomeJson(const ReplayOutcome& outcome);
// A line that is no outcome (the child died, or wrote something else)
// gives a refusal that says so.
ReplayOutcome outcomeFromJson(const std::string& line);
