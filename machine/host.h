// The narrow interface between the emulated PC and whatever shows it to the
// player. The machine (graphics device, console, keyboard, speaker, clock,
// files) is pure C++ and owns all state; a host only presents what the machine
// holds, feeds it key presses, sounds the speaker, tells the time and sleeps.
// One host per executable: the sdl window, the headless script driver and
// the browser page (hosts/).
#pragma once

#include <cstdint>

struct TimeOfDay {
    int hours = 0;       // 0..23
    int minutes = 0;     // 0..59
    int seconds = 0;     // 0..59
    int hundredths = 0;  // 0..99
};

class Host {
public:
    Host() = default;
    // A host stands for one player's screen, keyboard and speaker: never
    // copied.
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host() = default;

    // A keyboard test found the buffer empty. The host may pump its events
    // (queueing keys with pushKey), present a changed screen and sleep
    // briefly; it must return promptly.
    virtual void keyTestFoundNothing() = 0;

    // A blocking key read found the buffer empty. The host returns once it
    // has queued at least one character, or ends the program by throwing
    // ProgramExit (window closed, script finished).
    virtual void waitForKey() = 0;

    // The real (or virtual) time of day.
    virtual TimeOfDay timeOfDay() = 0;

    // Let delay_ms milliseconds pass.
    virtual void delay(int delay_ms) = 0;

    // The speaker: a square wave at frequency_hz from now on; 0 is silence.
    virtual void speaker(int frequency_hz) = 0;
};
