// The headless host: the game on a virtual clock, with its keys taken from a
// script and what the script asks for printed to standard output.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "hosts/headless/script.h"
#include "hosts/middle/virtual_clock.h"
#include "machine/host.h"

// The script that runs out while the game still wants keys stops the game
// as a closed window does (the session's end: stopped by the player). A
// command that cannot be carried out (a shot that cannot be written, output
// that cannot go to standard output) is a fault of the test, not of the
// game: the run stops there too, as a harness fault.
class HeadlessHost : public Host {
public:
    HeadlessHost(std::vector<Command> script, std::ostream& out);

    void keyTestFoundNothing() override;
    void waitForKey() override;
    TimeOfDay timeOfDay() override;
    void delay(int delay_ms) override;
    void speaker(int frequency_hz) override;

    // After the game has ended (or a replay of it, hosts/middle/
    // fast_replay.h, whose speaker and delays come here): the speaker falls
    // silent, and the script's remaining output commands are carried out on
    // the final screen. The fault of the first that cannot be, else "".
    std::string finishAfterExit();

    // The virtual time passed so far, which pace marks record.
    int64_t elapsedMs() const { return clock_.elapsedMs(); }

    // Sets the virtual clock from the "clock" commands that open the script,
    // before the game starts: so they also choose the time the random
    // generator is seeded from, and with it the game a script plays.
    void runOpeningClockCommands();

private:
    // Carries out commands until one queues keys (true) or a wait begins
    // (true); false when the script has run out.
    bool runCommands();
    // The command's fault, or "" when it was carried out.
    std::string runOutputCommand(const Command& command);
    void printTones();
    void endSoundingTone();

    std::vector<Command> script_;
    size_t next_ = 0;
    std::ostream& out_;

    // Virtual time: waits and delays move it on, "clock" sets the time of
    // day.
    VirtualClock clock_;
    bool waiting_ = false;
    int64_t wait_end_ms_ = 0;
    // Empty key tests in the wait since it began or the game last read the
    // clock, waited or sounded. A million is 16 min 40 s of virtual time:
    // up to there the pause flickers once a millisecond as it always has
    // (each flicker draws a random number, so the game after a pause
    // depends on their count).
    static constexpr int64_t quietTestsPerWait = 1'000'000;
    int64_t quiet_tests_ = 0;

    struct Tone {
        int frequency_hz;
        int64_t length_ms;
    };
    std::vector<Tone> finished_tones_;
    int sounding_hz_ = 0;  // 0: silent
    int64_t sounding_since_ms_ = 0;
};
