#include "hosts/middle/tone_scheduler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A host with an audio device of its own: the device takes chunk samples
// at a time, asking for the next chunk whenever less than one is left to
// play (as SDL's callback does), and its clock is the host's.
class DeviceHost : public ToneObserver {
public:
    // buffer_samples is what the scheduler is told the device takes at a
    // time (the device's chunk unless said otherwise).
    explicit DeviceHost(int chunk_samples, int rate = 44100, int buffer_samples = 0)
        : tones(rate, buffer_samples > 0 ? buffer_samples : chunk_samples, 0, this), chunk(chunk_samples) {}

    // The host's clock reaches us; the device plays up to it.
    void at(int64_t us) {
        nowUs = us;
        const int64_t playing = us * tones.sampleRate() / 1000000;
        while (tones.rendered() < playing + chunk) {
            std::vector<int16_t> buffer(static_cast<size_t>(chunk));
            tones.render(buffer.data(), chunk);
            heard.insert(heard.end(), buffer.begin(), buffer.end());
        }
    }
    void sound(int hz) { tones.sound(hz, nowUs); }

    void queued(const ToneChange& change) override { placed.push_back(change); }
    void withdrawn(const ToneChange& change) override {
        ASSERT_FALSE(placed.empty());
        EXPECT_EQ(placed.back().atSample, change.atSample) << "only the last change queued is taken back";
        placed.pop_back();
    }
    void toneStarted(int64_t at_sample, int) override { starts.push_back(at_sample); }

    ToneScheduler tones;
    int chunk;
    int64_t nowUs = 0;
    std::vector<int16_t> heard;
    std::vector<ToneChange> placed;  // queued and not taken back
    std::vector<int64_t> starts;
};

struct Stretch {
    int64_t start;
    int64_t length;
};

// The runs of sound between silences.
std::vector<Stretch> stretches(const std::vector<int16_t>& samples) {
    std::vector<Stretch> found;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (found.empty() || found.back().start + found.back().length != static_cast<int64_t>(i))
            found.push_back({static_cast<int64_t>(i), 0});
        ++found.back().length;
    }
    return found;
}

// The lengths of the runs on one side of zero from start, for length samples.
std::vector<int> halfWaves(const std::vector<int16_t>& samples, int64_t start, int64_t length) {
    std::vector<int> runs;
    for (int64_t i = start; i < start + length; ++i) {
        if (runs.empty() || (samples[i] > 0) != (samples[i - 1] > 0)) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

std::string describe(const std::vector<Stretch>& found) {
    std::string text;
    for (const Stretch& s : found) text += "[" + std::to_string(s.start) + " +" + std::to_string(s.length) + "] ";
    return text;
}

// The game's click: 100 Hz, a delay of 5 ms, silence. The game thread gets
// back late_us after its delay ends; whenever that is, and wherever the
// device's buffers fall, the click is 5 ms of samples (220.5 at 44100 Hz).
TEST(ToneScheduler, AClickLastsItsDelayWhereverTheHostWakes) {
    struct {
        int64_t start_us;
        int64_t late_us;
        int chunk;
        const char* what;
    } cases[] = {
        {20000, 0, 256, "on time"},
        {20000, 700, 256, "a little late"},
        {21300, 2900, 256, "late, another start within the buffer"},
        {20000, 4900, 256, "nearly a whole delay late"},
        {22222, 9000, 256, "after the device played the click's end"},
        {20000, 250000, 256, "a quarter second late"},
        {20000, 3000, 64, "a small buffer"},
        {20777, 15000, 1024, "a large buffer, late"},
        {20000, 1, 1, "a buffer of one sample"},
        {1500000, 6000, 735, "a frame's worth, a while after the start"},
    };
    for (const auto& c : cases) {
        DeviceHost host(c.chunk);
        host.at(c.start_us);
        host.sound(100);
        host.tones.gameWaited(5);
        host.at(c.start_us + 5000 + c.late_us);
        host.sound(0);
        host.tones.flush();
        host.at(c.start_us + 5000 + c.late_us + 300000);
        const auto found = stretches(host.heard);
        ASSERT_EQ(found.size(), 1u) << c.what << ": " << describe(found);
        EXPECT_GE(found[0].length, 220) << c.what;
        EXPECT_LE(found[0].length, 221) << c.what;
        EXPECT_EQ(host.starts.size(), 1u) << c.what;
        if (!host.starts.empty()) {
            EXPECT_EQ(host.starts[0], found[0].start) << c.what << ": the start as observed";
        }
        // The tone goes no sooner than half a buffer after the host's now.
        EXPECT_GE(found[0].start, c.start_us * 44100 / 1000000 + c.chunk / 2) << c.what;
    }
}

// A beep of three tones, 10 ms each (441 samples), the game waking late for
// each (its delays start late in turn, so that the lateness adds up): as
// long as the device has not played a change's moment when the game makes
// it, the tones keep their spacing exactly. A change made now goes half the
// scheduler's buffer ahead of the host's clock as matched to the device;
// the device itself runs up to a chunk further ahead or behind that, so
// the beeps here start just after it took a chunk, or its chunk is small.
TEST(ToneScheduler, ABeepKeepsItsSpacingWhenTheHostWakesLate) {
    struct {
        int chunk;
        int buffer;
        int64_t start_us;  // 52268 and 69683 us: a sample after the device took a chunk
        int64_t late_us;
    } cases[] = {
        {1, 256, 50000, 0}, {1, 256, 50000, 900}, {1, 1024, 51234, 3500}, {256, 256, 52268, 0},
        {256, 256, 52268, 900}, {1024, 1024, 69683, 3500},
    };
    for (const auto& c : cases) {
        DeviceHost host(c.chunk, 44100, c.buffer);
        int64_t t = c.start_us;
        host.at(t);
        for (const int hz : {400, 600, 800, 0}) {
            host.sound(hz);
            if (hz == 0) break;
            host.tones.gameWaited(10);
            t += 10000 + c.late_us;
            host.at(t);
        }
        host.tones.flush();
        host.at(t + 100000);
        const std::string what = "late " + std::to_string(c.late_us) + " us, chunk " + std::to_string(c.chunk) +
                                 ", buffer " + std::to_string(c.buffer);
        std::string changes;
        for (const ToneChange& change : host.placed)
            changes += std::to_string(change.atSample) + ":" + std::to_string(change.frequencyHz) + (change.endOfWait ? "e " : " ");
        ASSERT_EQ(host.placed.size(), 4u) << what << ": " << changes;
        for (size_t i = 1; i < host.placed.size(); ++i) {
            EXPECT_EQ(host.placed[i].atSample - host.placed[i - 1].atSample, 441) << what << ", change " << i;
            EXPECT_EQ(host.placed[i].meantUs - host.placed[i - 1].meantUs, 10000) << what << ", change " << i;
            EXPECT_FALSE(host.placed[i].endOfWait) << what;
        }
        const auto found = stretches(host.heard);
        ASSERT_EQ(found.size(), 1u) << what << ": " << describe(found);
        EXPECT_EQ(found[0].length, 3 * 441) << what;
        // Each tone on its own pitch: 400 Hz is 55.125 samples a half wave.
        const auto first = halfWaves(host.heard, found[0].start, 441);
        EXPECT_GE(first[1], 55) << what;
        EXPECT_LE(first[1], 56) << what;
    }
}

// Woken later than the device has played, the beep's tone ends where the
// game's wait did, and the next tone comes when the game makes it: never a
// longer tone.
TEST(ToneScheduler, ABeepTooLateForTheDeviceEndsEachToneWithItsWait) {
    DeviceHost host(256);
    host.at(50000);
    host.sound(400);
    host.tones.gameWaited(10);
    host.at(50000 + 10000 + 20000);  // 20 ms late
    host.sound(600);
    host.tones.gameWaited(10);
    host.at(50000 + 20000 + 20000);  // on time for the second
    host.sound(0);
    host.tones.flush();
    host.at(200000);
    const auto found = stretches(host.heard);
    ASSERT_EQ(found.size(), 2u) << describe(found);
    EXPECT_EQ(found[0].length, 441) << "the first tone ends with its wait";
    EXPECT_EQ(found[1].length, 441) << "the second is placed when made, and lasts its wait";
    const int64_t made = (50000 + 30000) * int64_t{44100} / 1000000;
    EXPECT_GE(found[1].start, made + 128) << "half a buffer ahead of the host's now";
    EXPECT_LT(found[1].start, made + 128 + 3 * 256);
}

// After a wait for something other than a delay (a key), a change comes
// when the game makes it, even though only 10 ms of the game's delays
// passed since the change before.
TEST(ToneScheduler, AChangeAfterAKeyWaitComesAtNow) {
    DeviceHost host(256);
    host.at(10000);
    host.sound(300);
    host.tones.gameWaited(5);
    host.at(15000);
    host.sound(0);
    host.tones.flush();         // the key wait's first call
    host.at(1010000);           // a second for the key
    host.tones.gameWaited(10);  // a delay after the key
    host.at(1020000);
    host.sound(100);
    host.tones.gameWaited(5);
    host.at(1025000);
    host.sound(0);
    host.tones.flush();
    host.at(1300000);
    ASSERT_EQ(host.placed.size(), 4u);
    const ToneChange& tone = host.placed[2];
    EXPECT_EQ(tone.frequencyHz, 100);
    EXPECT_EQ(tone.meantUs, 1020000) << "meant for when the game made it";
    const int64_t now_sample = 1020000LL * 44100 / 1000000;
    EXPECT_GE(tone.atSample, now_sample + 128);
    EXPECT_LE(tone.atSample, now_sample + 128 + 3 * 256);
    EXPECT_EQ(host.placed[3].atSample - tone.atSample, 220) << "the click after it keeps its length";
    const auto found = stretches(host.heard);
    ASSERT_EQ(found.size(), 2u) << describe(found);
    EXPECT_EQ(found[1].start, tone.atSample);
}

// A tone the game leaves sounding past its wait (it went on to something
// else) falls silent where the wait ends; the silence the game asks for
// later changes nothing. A change made in time takes the end's place.
TEST(ToneScheduler, SilenceWhereTheWaitEnds) {
    {
        DeviceHost host(256);
        host.at(10000);
        host.sound(300);
        host.tones.gameWaited(20);
        host.at(10000 + 200000);  // the game busy elsewhere
        const auto found = stretches(host.heard);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].length, 882) << "20 ms at 44100 Hz";
        host.sound(0);
        host.tones.flush();
        EXPECT_EQ(host.placed.size(), 2u) << "the tone and its end; the late silence adds nothing";
        EXPECT_TRUE(host.placed.back().endOfWait);
        EXPECT_EQ(host.tones.quietSamples(), host.tones.rendered() - found[0].start - 882);
    }
    {
        DeviceHost host(1024);
        host.at(10000);
        host.sound(300);
        host.tones.gameWaited(20);
        host.at(31000);  // 1 ms late, the end not yet played
        host.sound(500);
        host.tones.gameWaited(20);
        host.at(52000);
        host.sound(0);
        host.tones.flush();
        host.at(300000);
        ASSERT_EQ(host.placed.size(), 3u) << "each end of wait taken back by the change in time";
        for (const ToneChange& change : host.placed) EXPECT_FALSE(change.endOfWait);
        const auto found = stretches(host.heard);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].length, 2 * 882);
    }
}

// At each rate: a 10 ms tone is rate / 100 samples, a 5 ms click rate / 200
// cut down, the tone's half waves rate / (2 f) long starting on the rising
// edge, at a fifth of full scale.
TEST(ToneScheduler, TonesAtEachSampleRate) {
    struct {
        int rate;
        int hz;
        int half_wave;
        int click;
    } cases[] = {{44100, 441, 50, 220}, {48000, 400, 60, 240}, {32000, 400, 40, 160}, {22050, 441, 25, 110}};
    for (const auto& c : cases) {
        DeviceHost host(256, c.rate);
        host.at(10000);
        host.sound(c.hz);
        host.tones.gameWaited(10);
        host.sound(0);
        host.tones.flush();
        host.at(100000);
        host.sound(c.hz);
        host.tones.gameWaited(5);
        host.sound(0);
        host.tones.flush();
        host.at(200000);
        const std::string what = std::to_string(c.rate) + " Hz";
        const auto found = stretches(host.heard);
        ASSERT_EQ(found.size(), 2u) << what << ": " << describe(found);
        EXPECT_EQ(found[0].length, c.rate / 100) << what;
        EXPECT_EQ(found[1].length, c.click) << what;
        EXPECT_GT(host.heard[found[0].start], 0) << what << ": a rising edge first";
        EXPECT_EQ(host.heard[found[0].start], ToneScheduler::amplitude) << what;
        const auto runs = halfWaves(host.heard, found[0].start, found[0].length);
        const int length = c.rate / 100;
        ASSERT_EQ(runs.size(), static_cast<size_t>((length + c.half_wave - 1) / c.half_wave)) << what;
        for (size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], c.half_wave) << what << ", half wave " << i;
        EXPECT_EQ(runs.back(), length - c.half_wave * static_cast<int>(runs.size() - 1)) << what << ": the last, cut off";
        EXPECT_GT(host.heard[found[1].start], 0) << what << ": the next tone starts rising again";
        EXPECT_EQ(halfWaves(host.heard, found[1].start, found[1].length)[0], c.half_wave)
            << what << ": the next tone starts with a whole half wave";
    }
}

// A run of changes placed at once, rendered in chunks of any size or passed
// over in part: the same samples.
std::vector<int16_t> renderedInChunks(int chunk, int64_t passed = 0) {
    ToneScheduler tones(44100, 256, 0);
    tones.setResting(true);  // the changes go exactly where the delays put them
    const int pitches[] = {100, 331, 0, 2000, 0, 7, 22050, 60000, 523};
    for (const int hz : pitches) {
        tones.sound(hz, 0);
        tones.gameWaited(17);
    }
    tones.sound(0, 0);
    tones.flush();
    tones.passTo(passed);
    std::vector<int16_t> samples;
    for (int64_t total = passed; total < 44100 / 4;) {
        std::vector<int16_t> buffer(static_cast<size_t>(chunk), 1);
        tones.render(buffer.data(), chunk);
        samples.insert(samples.end(), buffer.begin(), buffer.end());
        total += chunk;
    }
    samples.resize(static_cast<size_t>(44100 / 4 - passed));
    return samples;
}

TEST(ToneScheduler, RenderingInChunksGivesTheSameSamples) {
    const auto whole = renderedInChunks(44100 / 4);
    const auto found = stretches(whole);
    ASSERT_EQ(found.size(), 3u) << "the tones between the silences: " << describe(found);
    EXPECT_EQ(found[0].start, 0);
    EXPECT_EQ(found[0].length, 2 * 749) << "100 and 331 Hz, 17 ms each";
    for (const int chunk : {1, 256, 735}) EXPECT_EQ(renderedInChunks(chunk), whole) << "chunks of " << chunk;
    // A host whose audio makes the wave itself passes samples over: what
    // follows is as rendered.
    for (const int64_t passed : {1, 300, 749, 750, 2000, 5000}) {
        const auto rest = renderedInChunks(256, passed);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + passed)) << "passed " << passed;
    }
}

// The renderer rests after silence: a change then goes at the first sample
// it plays, and the host is told to wake it.
TEST(ToneScheduler, ARestingRendererIsWokenForTheNextTone) {
    ToneScheduler tones(48000, 480, 0);
    std::vector<int16_t> buffer(480);
    for (int i = 0; i < 200; ++i) tones.render(buffer.data(), 480);
    EXPECT_EQ(tones.quietSamples(), 200 * 480) << "silent from the start";
    tones.setResting(true);
    EXPECT_FALSE(tones.sound(0, 5000000)) << "silence to silence";
    EXPECT_FALSE(tones.flush()) << "nothing to wake for";
    EXPECT_FALSE(tones.sound(440, 7000000)) << "placed at the next step";
    EXPECT_TRUE(tones.changePending());
    EXPECT_TRUE(tones.gameWaited(50)) << "the tone wakes the renderer";
    EXPECT_FALSE(tones.changePending());
    EXPECT_EQ(tones.quietSamples(), 0) << "a change waits";
    tones.setResting(false);
    tones.render(buffer.data(), 480);
    EXPECT_EQ(buffer[0], ToneScheduler::amplitude) << "the tone at the first sample played";
    for (int i = 0; i < 4; ++i) tones.render(buffer.data(), 480);
    EXPECT_EQ(buffer[479], ToneScheduler::amplitude * -1) << "still sounding 50 ms on, its last half wave";
    tones.render(buffer.data(), 480);
    EXPECT_EQ(buffer[0], 0) << "silent where the wait ended";
    EXPECT_EQ(tones.quietSamples(), 480) << "silent for this buffer";
}

}  // namespace
