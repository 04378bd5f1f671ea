// A recording replayed as fast as it goes: the game gets the recorded
// answers at once, and only what the sink keeps (the tones, the time they
// last) reaches it. The headless driver's --replay; tests and fuzzers.
#pragma once

#include "hosts/middle/recording_host.h"
#include "machine/host.h"

class FastReplay : public Host {
public:
    // sink hears the speaker, and each delay once the recording has given
    // it: a sink whose delay only moves a virtual clock (the headless
    // driver's) keeps the tones' lengths without waiting for them.
    FastReplay(RecordingPlayer& player, Host& sink) : player_(player), sink_(sink) {}

    void keyTestFoundNothing() override { player_.answerKeyTest(); }
    void waitForKey() override { player_.answerKeyWait(); }
    TimeOfDay timeOfDay() override { return player_.answerClock(); }
    void delay(int delay_ms) override {
        player_.answerDelay(delay_ms);
        sink_.delay(delay_ms);
    }
    void speaker(int frequency_hz) override { sink_.speaker(frequency_hz); }

private:
    RecordingPlayer& player_;
    Host& sink_;
};
