/*
 * Decides whether a recording counts as a finished game and reads its result. The play time is
 * measured first, then the session loads the bytes and replays them on a silent host, and last the
 * score, level and cycle are taken from the program's state. Each stage can end the judgement with
 * a refusal that carries its reason.
 */
#include "server/recording_judge.h"

#include <nlohmann/json.hpp>

#include "hosts/doubles/silent_host.h"
#include "hosts/middle/recording.h"
#include "hosts/middle/session.h"
#include "program/state_json.h"
#include "server/played_time.h"

namespace {

ReplayOutcome refused(const std::string& why) {
    ReplayOutcome outcome;
    outcome.error = why;
    return outcome;
}

// Why an end that the game reached is no finished game, or "".
std::string unfinished(const SessionEnd& end) {
    // Only a game exit with no message and code 0 gives ""; exit code 3 without a message gives
    // "the game ended with exit code 3".
    switch (end.how) {
        case SessionEnd::How::gameExit:
            if (!end.message.empty()) return end.message;
            if (end.code != 0) return "the game ended with exit code " + std::to_string(end.code);
            return "";
        case SessionEnd::How::recordedStop:
        case SessionEnd::How::stoppedByPlayer:
        case SessionEnd::How::stoppedByViewer: return "the game was stopped before the player quit it";
        case SessionEnd::How::badRecording:
        case SessionEnd::How::harnessFault:
        case SessionEnd::How::recordingNotOpened: break;
    }
    return end.message.empty() ? "the recording cannot be replayed" : end.message;
}

}  // namespace

ReplayOutcome judgeRecording(std::vector<uint8_t> recording, const std::string& drive_c) {
    // Measured before playBytes(), because the bytes are moved into the session there and cannot
    // be read afterwards.
    int64_t played = 0;
    try {
        played = playedHundredths(recording);
    } catch (const RecordingError& error) {
        return refused(error.message);
    }
    if (played > hundredthsPerDay) return refused("the game is longer than a day of play");

    Session session(drive_c);
    if (const std::optional<SessionEnd> end = session.playBytes(std::move(recording))) return refused(end->message);
    SilentHost sink;
    const SessionEnd end = session.replayFast(sink);
    if (const std::string why = unfinished(end); !why.empty()) return refused(why);

    ReplayOutcome outcome;
    outcome.accepted = true;
    // The game's records as the headless driver's "state" prints them.
    const nlohmann::json state = nlohmann::json::parse(stateJson({"score", "level", "cycle"}));
    // The state is the program's own, not the session's, so it has to be read after the replay has
    // ended. at() throws if a key is absent.
    outcome.score = state.at("score").get<int>();
    outcome.level = state.at("level").get<int>();
    outcome.cycle = state.at("cycle").get<int>();
    // Whole seconds, rounded down: 12345 hundredths give 123.
    outcome.seconds = played / 100;
    outcome.gameVersion = VARNA_VERSION;
    outcome.dataChecksum = shippedDataChecksum(drive_c);
    return outcome;
}
