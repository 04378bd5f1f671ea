#include "hosts/browser/browser_speaker.h"

#include <cmath>

extern "C" {
double varna_js_now_ms(void);
int varna_js_audio_clock(double* clock);  // which audio context (0: none); its rate and time
void varna_js_speaker(int frequency_hz, double at_s, double meant_ms, int end_of_wait);
void varna_js_speaker_withdraw(double at_s);
}

namespace {

// A change made now is heard 30 ms on (half the scheduler's buffer): the
// time the browser may take to hand the audio thread what it is given.
constexpr double latencySeconds = 0.03;

int64_t nowUs() { return static_cast<int64_t>(std::floor(varna_js_now_ms() * 1000)); }

}  // namespace

// The scheduler's clock is the audio context's: what it has played is
// passed over. A suspended context (resting after a second of silence, or
// not yet started by the player) is not a resting renderer to the
// scheduler: its clock moves on only some time after it is resumed, so a
// change goes the same 30 ms ahead of it as of a running one, and the
// change after a delay still finds its moment unplayed. False while the
// page has no audio.
bool BrowserSpeaker::followAudio() {
    double clock[2] = {0, 0};  // rate, current time (s)
    const int context = varna_js_audio_clock(clock);
    if (context == 0) return false;
    const int rate = static_cast<int>(clock[0]);
    if (!tones || context != audioContext || tones->sampleRate() != rate) {
        tones.emplace(rate, static_cast<int>(2 * latencySeconds * rate), nowUs(), static_cast<ToneObserver*>(this));
        audioContext = context;
    }
    tones->passTo(static_cast<int64_t>(std::floor(clock[1] * rate)));
    return true;
}

void BrowserSpeaker::sound(int frequency_hz) {
    if (followAudio()) tones->sound(frequency_hz, nowUs());
}

void BrowserSpeaker::gameWaited(int delay_ms) {
    if (tones && followAudio()) tones->gameWaited(delay_ms);
}

void BrowserSpeaker::flush() {
    if (tones && tones->changePending() && followAudio()) tones->flush();
}

void BrowserSpeaker::queued(const ToneChange& change) {
    varna_js_speaker(change.frequencyHz, static_cast<double>(change.atSample) / tones->sampleRate(),
                     static_cast<double>(change.meantUs) / 1000, change.endOfWait ? 1 : 0);
}

void BrowserSpeaker::withdrawn(const ToneChange& change) {
    varna_js_speaker_withdraw(static_cast<double>(change.atSample) / tones->sampleRate());
}
