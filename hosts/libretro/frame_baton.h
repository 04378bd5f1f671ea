// The game's thread and the frontend's take turns, strictly: the frontend
// gives the game one frame and waits until the game hands the turn back,
// and the game runs only while the frontend waits. So the game sees
// exactly the frames the frontend runs, in the same order, however loaded
// the machine is, and nothing of the core is touched by two threads at
// once (the turn's lock orders every hand-over).
#pragma once

#include <condition_variable>
#include <mutex>

class FrameBaton {
public:
    // The frontend's side. The game runs until it hands back (or ends).
    void runGame();
    // The game is to stop: its next hand-over says so, and this waits until
    // the game's thread has ended.
    void stopGame();
    bool ended();

    // The game's side. The turn goes back to the frontend; true when the
    // game has its next frame, false when it is to stop.
    bool handBack();
    // Before the game's first step.
    bool awaitFirstTurn();
    // The game's thread is done: the frontend gets the turn for good.
    void gameEnded();

private:
    enum class Turn { frontend, game };
    std::mutex lock;
    std::condition_variable changed;
    Turn turn = Turn::frontend;
    bool stopping = false;
    bool over = false;
};
