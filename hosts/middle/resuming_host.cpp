#include "hosts/middle/resuming_host.h"

#include "hosts/middle/virtual_clock.h"

ResumingHost::ResumingHost(RecordingReader& reader, RecordingWriter& writer, Host& live,
                           RecordingHost::ElapsedMs elapsed_ms, void* context, ResumedClock clock)
    : player_(reader), writer_(writer), live_(live), elapsedMs_(elapsed_ms), context_(context), clockKind_(clock) {
    player_.onRecord(rewrite, this);
}

// Each record the replay passes goes into the new recording as it was, and
// moves the game's clock on.
void ResumingHost::rewrite(void* self, const RecordedCall& call) {
    ResumingHost& host = *static_cast<ResumingHost*>(self);
    host.writer_.add(call);
    if (call.kind == RecordedCall::clockRead) host.gameClock_ms_ = msAfterMidnight(call.time);
    if (call.kind == RecordedCall::delay && host.gameClock_ms_) *host.gameClock_ms_ += call.delay_ms;
}

// Whether the answer comes from the recording; at its end the game goes
// live: the clock shifted, the speaker as the replay left it, and a
// recorder whose pace marks count from now.
bool ResumingHost::replaying() {
    if (recorder_) return false;
    if (!player_.exhausted()) return true;
    int64_t offset_ms = 0;
    if (clockKind_ == ResumedClock::shifted && gameClock_ms_) offset_ms = *gameClock_ms_ - msAfterMidnight(live_.timeOfDay());
    clock_.emplace(live_, offset_ms);
    recorder_.emplace(*clock_, writer_, elapsedMs_, context_);
    if (speaker_hz_ != 0) live_.speaker(speaker_hz_);
    return false;
}

void ResumingHost::keyTestFoundNothing() {
    if (replaying()) {
        player_.answerKeyTest();
    } else {
        recorder_->keyTestFoundNothing();
    }
}

void ResumingHost::waitForKey() {
    if (replaying()) {
        player_.answerKeyWait();
    } else {
        recorder_->waitForKey();
    }
}

TimeOfDay ResumingHost::timeOfDay() { return replaying() ? player_.answerClock() : recorder_->timeOfDay(); }

void ResumingHost::delay(int delay_ms) {
    if (replaying()) {
        player_.answerDelay(delay_ms);
    } else {
        recorder_->delay(delay_ms);
    }
}

// The speaker sounds nothing in the replay: the player hears the game only
// once it goes on live.
void ResumingHost::speaker(int frequency_hz) {
    if (recorder_) {
        recorder_->speaker(frequency_hz);
    } else {
        speaker_hz_ = frequency_hz;
    }
}

void ResumingHost::recordEnd(int exit_code, bool stopped_by_player) {
    if (recorder_) {
        recorder_->recordEnd(exit_code, stopped_by_player);
        return;
    }
    // The game ended within the replay, as the recording had it.
    RecordedCall end;
    end.kind = RecordedCall::end;
    end.exitCode = exit_code & 255;
    end.stoppedByPlayer = stopped_by_player;
    writer_.add(end);
}
