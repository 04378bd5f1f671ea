/*
 * One mutex, one condition variable and the turn value pass control between two threads: each sets
 * the turn, notifies, then sleeps until the other sets it back.
 */
#include "hosts/libretro/frame_baton.h"

void FrameBaton::runGame() {
    std::unique_lock<std::mutex> held(lock);
    if (over) return;
    turn = Turn::game;
    changed.notify_all();
    changed.wait(held, [this] { return turn == Turn::frontend; });
}

void FrameBaton::stopGame() {
    std::unique_lock<std::mutex> held(lock);
    stopping = true;
    turn = Turn::game;
    changed.notify_all();
    changed.wait(held, [this] { return over; });
}

bool FrameBaton::ended() {
    std::lock_guard<std::mutex> held(lock);
    return over;
}

bool FrameBaton::handBack() {
    std::unique_lock<std::mutex> held(lock);
    // Once stopping is set the turn is kept, since stopGame waits for over and not for a turn; the
    // game's thread must go on to gameEnded.
    if (stopping) return false;
    turn = Turn::frontend;
    changed.notify_all();
    changed.wait(held, [this] { return turn == Turn::game; });
    return !stopping;
}

bool FrameBaton::awaitFirstTurn() {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [this] { return turn == Turn::game; });
    return !stopping;
}

void FrameBaton::gameEnded() {
    std::lock_guard<std::mutex> held(lock);
    over = true;
    turn = Turn::frontend;
    changed.notify_all();
}
