/*
 * Adds up the steps between a recording's clock readings, passing over its other calls; fewer than
 * two readings give 0.
 */
#include "server/played_time.h"

#include "hosts/middle/recording.h"

namespace {

int64_t hundredthsOfDay(const TimeOfDay& time) {
    return ((time.hours * 60LL + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
}

}  // namespace

int64_t playedHundredths(const std::vector<uint8_t>& recording) {
    RecordingReader reader(recording);
    int64_t played = 0;
    int64_t last = -1;
    while (const std::optional<RecordedCall> call = reader.next()) {
        if (call->kind != RecordedCall::clockRead) continue;
        const int64_t now = hundredthsOfDay(call->time);
        // Adding a day before the remainder carries a step over midnight: from 8639990 to 10 gives
        // 20, while equal readings give 0.
        if (last >= 0) played += (now - last + hundredthsPerDay) % hundredthsPerDay;
        last = now;
        // More than a day is refused whatever follows: no need to read on.
        if (played > hundredthsPerDay) break;
    }
    return played;
}
