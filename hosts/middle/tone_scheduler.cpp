#include "hosts/middle/tone_scheduler.h"

#include <algorithm>

ToneScheduler::ToneScheduler(int sample_rate, int buffer_samples, int64_t now_us, ToneObserver* observer_)
    : rate(std::max(sample_rate, 2)),
      bufferSamples(std::max(buffer_samples, 1)),
      observer(observer_),
      anchorUs(now_us),
      lastEventUs(now_us) {}

// A change is placed once the game's next step is known: together with the
// end of the game's wait when one follows (gameWaited), else at the host's
// next call (flush).
bool ToneScheduler::sound(int frequency_hz, int64_t now_us) {
    const bool wake = flush();
    pending = true;
    pendingFrequency = std::clamp(frequency_hz, 0, rate / 2);
    pendingUs = now_us;
    return wake;
}

bool ToneScheduler::flush() {
    if (!pending) return false;
    pending = false;
    return place(pendingFrequency, pendingUs);
}

// While a tone sounds, the game's wait ends it where the wait ends: the
// change the game makes then (silence, or the next tone of a beep) takes its
// place, exactly there. So a game thread that wakes late on a busy machine
// cannot make the tone longer, however small the audio buffer. A tone and
// the end of the wait after it are queued together: a renderer woken for
// the tone cannot play past its end before the end is known.
bool ToneScheduler::gameWaited(int delay_ms) {
    const bool wake = flush();
    waitedSinceLastEvent_ms += delay_ms;
    if (lastFrequency != 0) {
        withdrawEndOfWait();
        const int64_t end = lastEventSample + samplesIn(waitedSinceLastEvent_ms);
        if (end >= renderedSamples) {
            queue({end, 0, true, lastEventUs + waitedSinceLastEvent_ms * 1000});
            endOfWaitQueued = true;
        }
    }
    return wake;
}

// Where a change made now goes on the sample clock: half a buffer ahead of
// the host's clock as matched to the renderer, so that changes keep their
// spacing; never before what the renderer fills next. A resting renderer
// fills that the moment it is woken. The host's clock and the audio's
// drift apart slowly; they are matched again whenever the speaker is
// silent with nothing queued.
int64_t ToneScheduler::sampleForNow(int64_t now_us) {
    const int64_t ahead = bufferSamples / 2;
    int64_t at = anchorSample + (now_us - anchorUs) * rate / 1000000 + ahead;
    if (events.empty() && currentFrequency == 0 &&
        (rendererResting || at < renderedSamples || at > renderedSamples + 3 * static_cast<int64_t>(bufferSamples))) {
        anchorUs = now_us;
        anchorSample = renderedSamples;
        at = rendererResting ? renderedSamples : renderedSamples + ahead;
    }
    return std::max(at, renderedSamples);
}

// The change into the queue. True when the renderer rests and is to be
// woken for it.
bool ToneScheduler::place(int frequency_hz, int64_t now_us) {
    const int64_t waited_ms = waitedSinceLastEvent_ms;
    waitedSinceLastEvent_ms = 0;
    const bool was_sounding = lastFrequency != 0;
    lastFrequency = frequency_hz;
    const bool end_of_wait_queued = endOfWaitQueued;
    endOfWaitQueued = false;
    if (!was_sounding && frequency_hz == 0) return false;  // silent already

    int64_t at = -1;
    int64_t meant_us = now_us;
    // A change that follows the last one after a delay of the game's own is
    // placed exactly that delay later, however late the game thread woke,
    // as long as the renderer has not played that moment yet. (When it
    // has, the game waited for something else as well, a key say, and the
    // change comes now.)
    if (waited_ms > 0) {
        const int64_t exact = lastEventSample + samplesIn(waited_ms);
        const bool end_pending = withdrawEndOfWait();
        if (exact >= renderedSamples) {
            at = exact;
            meant_us = lastEventUs + waited_ms * 1000;
        } else if (end_of_wait_queued && !end_pending && frequency_hz == 0) {
            // The tone already ended where the wait did: nothing to change.
            lastEventSample = exact;
            lastEventUs += waited_ms * 1000;
            return false;
        }
    }
    if (at < 0) at = sampleForNow(now_us);
    at = std::max(at, lastEventSample);
    lastEventSample = at;
    lastEventUs = meant_us;
    queue({at, frequency_hz, false, meant_us});
    return rendererResting;
}

void ToneScheduler::queue(const ToneChange& change) {
    events.push_back(change);
    if (observer) observer->queued(change);
}

// An end of wait still queued is taken back; true when there was one.
bool ToneScheduler::withdrawEndOfWait() {
    if (events.empty() || !events.back().endOfWait) return false;
    const ToneChange withdrawn = events.back();
    events.pop_back();
    if (observer) observer->withdrawn(withdrawn);
    return true;
}

int64_t ToneScheduler::quietSamples() const {
    return events.empty() && currentFrequency == 0 ? renderedSamples - silentSince : 0;
}

// The changes due at this sample take effect.
void ToneScheduler::applyDue(int64_t sample) {
    while (!events.empty() && events.front().atSample <= sample) {
        const int frequency = events.front().frequencyHz;
        if (currentFrequency == 0 && frequency != 0 && observer) observer->toneStarted(sample, frequency);
        if (frequency == 0) {
            phase = 0;  // each tone starts on a rising edge
            if (currentFrequency != 0) silentSince = sample;
        }
        currentFrequency = frequency;
        events.pop_front();
    }
}

void ToneScheduler::render(int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) {
        applyDue(renderedSamples + i);
        if (currentFrequency == 0) {
            samples[i] = 0;
            continue;
        }
        samples[i] = phase < rate / 2 ? amplitude : static_cast<int16_t>(-amplitude);
        phase += currentFrequency;
        if (phase >= rate) phase -= rate;
    }
    renderedSamples += count;
}

// As render, a stretch between changes at a time, so that an audio system
// that stood still for hours costs no more than one that did not.
void ToneScheduler::passTo(int64_t sample) {
    while (renderedSamples < sample) {
        applyDue(renderedSamples);
        const int64_t next = events.empty() ? sample : std::clamp(events.front().atSample, renderedSamples + 1, sample);
        advancePhase(next - renderedSamples);
        renderedSamples = next;
    }
}

void ToneScheduler::advancePhase(int64_t count) {
    if (currentFrequency != 0) phase = static_cast<int>((phase + currentFrequency * count) % rate);
}
