// A test hook of the window: a pad that a test drives from outside the game.
// SDL's virtual joysticks live inside the process that makes them, so the
// window makes one itself when VARNASTELLE_TEST_PAD names a file, and plays
// what a test appends to that file, line by line, as the game runs:
//
//   attach              plug the virtual controller in (SDL then tells the
//                       window, as of any controller plugged in)
//   detach              pull it out
//   press BUTTON        BUTTON as SDL names it: a b x y back start
//   release BUTTON      leftshoulder rightshoulder dpup dpdown dpleft dpright
//   axis AXIS VALUE     leftx lefty lefttrigger righttrigger, -32768..32767
//   wait MS             the lines after it wait MS milliseconds, and until
//                       the window has read its pads twice meanwhile, so
//                       that a press is seen however loaded the machine is
//   # ...               a comment
//
// A line appended to FILE wakes the window at once, as a real pad's press
// does (sdl_pad_wake.h), when FILE is there as the game starts; else it is
// read at the window's next idle step.
//
// A line the hook cannot read is reported on standard error and passed
// over. As the lines are carried out (a wait once it has ended), the hook
// writes how many there have been so far into FILE.done, so that a test
// can wait until the pad has done all it was told. Nothing of this runs
// unless the variable is set. The pad needs SDL 2.24 or newer; on an older
// one "attach" says so on standard error and the game plays on without it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

class TestPad {
public:
    explicit TestPad(std::string file) : path(std::move(file)) {}
    TestPad(const TestPad&) = delete;
    TestPad& operator=(const TestPad&) = delete;
    ~TestPad();

    // Carries out the lines that are due; now_ms on the window's steady
    // clock. Called each time the window reads its pads.
    void step(double now_ms);
    // Milliseconds until a wait ends; -1 when none is running.
    double msUntilDue(double now_ms) const;

private:
    void run(const std::string& line);
    void attach();
    void detach();
    void report(const std::string& what) const;
    void writeDone();

    std::string path;
    std::streamoff readUpTo = 0;  // bytes of the file carried out or waiting in pending
    std::string partial;          // a last line not yet ended
    std::string pending;          // read lines not yet carried out, each ended by '\n'
    int lineNumber = 0;           // lines read
    int linesDone = 0;            // lines carried out, as FILE.done has it
    bool waiting = false;
    double waitUntilMs = 0;
    int pollsWaited = 0;
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instance = -1;
};
