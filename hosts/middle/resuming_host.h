// A kept game played on. Its recording is replayed as fast as it goes,
// showing and sounding nothing, and every record passed is written again
// into the writer, so that the recording goes on in one piece; where the
// recording has no answer left (the crash, the closed window), the game
// goes on live on the host, recorded on by the same writer. The live clock
// is shifted to carry on from the game's clock as the recording leaves it
// (its last reading and the delays since): the break is not in the game.
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/middle/offset_clock.h"
#include "hosts/middle/recording_host.h"
#include "machine/host.h"

// How the live clock goes on: shifted to carry on from the recording's (a
// kept game, come back to at another time of day), or as the live host
// tells it, which already stands where the recording left the game (a
// host on a virtual clock put back to that moment).
enum class ResumedClock { shifted, asTheHostTells };

class ResumingHost : public Host {
public:
    ResumingHost(RecordingReader& reader, RecordingWriter& writer, Host& live, RecordingHost::ElapsedMs elapsed_ms,
                 void* context, ResumedClock clock = ResumedClock::shifted);
    ResumingHost(const ResumingHost&) = delete;
    ResumingHost& operator=(const ResumingHost&) = delete;

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    // The game's end, recorded as RecordingHost records it.
    void recordEnd(int exit_code, bool stopped_by_player);
    // The replay has come to its end and the game goes on live.
    bool live() const { return recorder_.has_value(); }

private:
    bool replaying();
    static void rewrite(void* self, const RecordedCall& call);

    RecordingPlayer player_;
    RecordingWriter& writer_;
    Host& live_;
    RecordingHost::ElapsedMs elapsedMs_;
    void* context_;
    ResumedClock clockKind_;
    // The game's clock where the recording leaves it, in milliseconds after
    // midnight: its last reading and the delays since; none before the
    // first reading.
    std::optional<int64_t> gameClock_ms_;
    int speaker_hz_ = 0;  // as the replay left the speaker
    std::optional<OffsetClock> clock_;
    std::optional<RecordingHost> recorder_;
};
