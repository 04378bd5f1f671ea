// The PC speaker's timing, for every host: the game's tone changes placed
// on a running sample clock, and the square wave they make. It has no clock
// and no thread of its own: the host says when the game made each change
// and how far its audio has gone, and either takes the samples (render) or
// plays the changes itself where they were placed (ToneObserver::queued).
//
// A change that follows the last one with nothing but the game's delays in
// between is placed exactly those delays later, unless that moment is
// already played, so that a 5 ms click lasts 5 ms however late the host's
// game thread wakes.
#pragma once

#include <cstdint>
#include <deque>

struct ToneChange {
    int64_t atSample;  // on the scheduler's sample clock
    int frequencyHz;   // 0 is silence
    // Silence where the game's wait ends: taken back (ToneObserver::withdrawn)
    // when the game changes the tone in time.
    bool endOfWait;
    // The host's moment the game meant it for (microseconds): when the game
    // made it, or exactly the game's delays after the change before it.
    int64_t meantUs;
};

// What a host may want to hear of. Calls come from whichever thread called
// the scheduler, under whatever lock the host holds for it.
class ToneObserver {
public:
    virtual ~ToneObserver() = default;
    // A change went into the queue (the one before it, if any, stays).
    virtual void queued(const ToneChange&) {}
    // The last change queued (an end of wait) is no longer to be played.
    virtual void withdrawn(const ToneChange&) {}
    // A tone starts at this sample after silence, as rendered or passed.
    virtual void toneStarted(int64_t /*at_sample*/, int /*frequency_hz*/) {}
};

class ToneScheduler {
public:
    static constexpr int16_t amplitude = 6554;  // a fifth of full scale: a modest beep

    // buffer_samples: how much the host's audio takes at a time; a change
    // made "now" goes half of it ahead of the host's clock. now_us is the
    // host's clock at sample 0.
    ToneScheduler(int sample_rate, int buffer_samples, int64_t now_us, ToneObserver* observer = nullptr);

    int sampleRate() const { return rate; }

    // The game's side. Each returns true when the host's renderer rests
    // (setResting) and a change came for it to wake for.
    //
    // From now on a square wave at frequency_hz (0 is silence), made at
    // now_us; placed at the game's next step (gameWaited or flush).
    bool sound(int frequency_hz, int64_t now_us);
    // The host's calls other than a delay: a change the game made is placed.
    bool flush();
    // The game waits delay_ms after its last change (its clicks and beeps).
    bool gameWaited(int delay_ms);
    // A change is made and not placed yet (it is the game's side's alone:
    // a host may look without the lock it holds for the renderer).
    bool changePending() const { return pending; }

    // The renderer's side.
    //
    // The next count samples of the square wave; each tone starts on a
    // rising edge.
    void render(int16_t* samples, int count);
    // For a host whose audio makes the wave itself: the samples before
    // sample are played, and their changes taken from the queue.
    void passTo(int64_t sample);
    int64_t rendered() const { return renderedSamples; }
    // How long the speaker has been silent with nothing queued (0 while a
    // tone sounds or a change waits).
    int64_t quietSamples() const;
    // The host's audio has stopped until it is woken for the next change:
    // that change goes at the first sample it plays.
    void setResting(bool resting) { rendererResting = resting; }

private:
    int64_t sampleForNow(int64_t now_us);
    bool place(int frequency_hz, int64_t now_us);
    void queue(const ToneChange& change);
    bool withdrawEndOfWait();
    void applyDue(int64_t sample);
    void advancePhase(int64_t count);
    int64_t samplesIn(int64_t ms) const { return ms * rate / 1000; }

    int rate;
    int bufferSamples;
    ToneObserver* observer;

    // Shared with the renderer.
    std::deque<ToneChange> events;
    int64_t renderedSamples = 0;
    int64_t silentSince = 0;  // the sample where the speaker last fell silent
    bool rendererResting = false;

    // The game's side: the host's moment that corresponds to anchorSample.
    int64_t anchorUs;
    int64_t anchorSample = 0;
    int64_t lastEventSample = 0;
    int64_t lastEventUs = 0;
    int lastFrequency = 0;         // what the game last asked for
    bool endOfWaitQueued = false;  // an end of wait went into the queue for the last change
    int64_t waitedSinceLastEvent_ms = 0;
    bool pending = false;  // a change the game made, not yet placed
    int pendingFrequency = 0;
    int64_t pendingUs = 0;

    // The renderer's side.
    int currentFrequency = 0;
    int phase = 0;  // 0 .. rate-1
};
