#include "hosts/middle/gamepad_map.h"

#include <cmath>

#include "machine/bios_keys.h"

namespace {

constexpr PadKey character(uint8_t code) { return {false, code}; }
constexpr PadKey extended(uint8_t code) { return {true, code}; }
constexpr PadKey nothing{};

bool given(PadKey key) { return key.extended || key.code != 0; }

// One button: the key it gives in play (graphics mode) and on the text
// screens, and what that does, in words.
struct Binding {
    PadButton button;
    const char* name;
    PadKey play;
    const char* playWhat;
    PadKey text;
    const char* textWhat;
    // Back and Start act when they are let go, and only if they were not
    // held together (the quit chord).
    bool onRelease = false;
};

// The one mapping of the window and the page. The letters are the
// keyboard's own, unshifted, as a key press without Shift types them.
const Binding bindings[] = {
    {PadButton::a, "A", character(keyEnter), "Enter: plant the cursor block", character(keyEnter), "Enter"},
    {PadButton::b, "B", extended(scanInsert), "Insert: plant it, the limit bars left as they are", character(keyEsc),
     "Esc"},
    {PadButton::x, "X", character('c'), "C: a new colour for the block", character('n'), "N"},
    {PadButton::y, "Y", character('s'), "S: sound on or off", character('y'), "Y"},
    {PadButton::leftShoulder, "LB", extended(scanF1), "F1: help", extended(scanPgUp), "PgUp (help: page 1)"},
    {PadButton::rightShoulder, "RB", extended(scanF5), "F5: colour census", extended(scanPgDn), "PgDn (help: page 2)"},
    {PadButton::leftTrigger, "LT", nothing, "nothing", character('p'), "P (help: the Upshot page)"},
    {PadButton::rightTrigger, "RT", nothing, "nothing", character('k'), "K (help: the Keys page)"},
    {PadButton::start, "Start", character('d'), "D: pause", character('2'),
     "2 (the menu: continuous update, then Y or N)", true},
    {PadButton::back, "Back", character(keySpace), "Space: nothing (ends the pause without a command)", nothing,
     "nothing", true},
};

constexpr PadKey quitKey = character(keyEsc);

using Direction = GamepadMapper::Direction;

PadKey directionKey(Direction direction, PadScreen screen) {
    // On the text screens only the four arrows come (the help pages turn
    // with them); in play the diagonals are the keypad's corner keys.
    switch (direction) {
        case Direction::up: return extended(scanUp);
        case Direction::down: return extended(scanDown);
        case Direction::left: return extended(scanLeft);
        case Direction::right: return extended(scanRight);
        case Direction::upLeft: return screen == PadScreen::graphics ? extended(scanHome) : nothing;
        case Direction::upRight: return screen == PadScreen::graphics ? extended(scanPgUp) : nothing;
        case Direction::downLeft: return screen == PadScreen::graphics ? extended(scanEnd) : nothing;
        case Direction::downRight: return screen == PadScreen::graphics ? extended(scanPgDn) : nothing;
        case Direction::none: break;
    }
    return nothing;
}

// Directions by the angle of their middle, in degrees counterclockwise from
// the right (up is 90).
struct Sector {
    Direction direction;
    double angle;
};
constexpr Sector eightWays[] = {
    {Direction::right, 0},  {Direction::upRight, 45},   {Direction::up, 90},    {Direction::upLeft, 135},
    {Direction::left, 180}, {Direction::downLeft, 225}, {Direction::down, 270}, {Direction::downRight, 315},
};
constexpr Sector fourWays[] = {
    {Direction::right, 0},
    {Direction::up, 90},
    {Direction::left, 180},
    {Direction::down, 270},
};

double angleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// A direction keeps its sector this far past the sector's edge, so that a
// stick held on the edge does not flicker between two directions.
constexpr double stickHysteresisDegrees = 10;

}  // namespace

PadState padStateFromStandardGamepad(uint32_t pressed, double axis0, double axis1) {
    static constexpr PadButton byIndex[16] = {
        PadButton::a,
        PadButton::b,
        PadButton::x,
        PadButton::y,
        PadButton::leftShoulder,
        PadButton::rightShoulder,
        PadButton::leftTrigger,
        PadButton::rightTrigger,
        PadButton::back,
        PadButton::start,
        PadButton::a,
        PadButton::a,  // 10, 11: the sticks' clicks
        PadButton::up,
        PadButton::down,
        PadButton::left,
        PadButton::right,
    };
    PadState state;
    for (int i = 0; i < 16; ++i) {
        if (i == 10 || i == 11) continue;  // no use for the sticks' clicks
        if ((pressed >> i) & 1u) state.set(byIndex[i], true);
    }
    auto axis = [](double value) { return std::isfinite(value) ? std::fmax(-1.0, std::fmin(1.0, value)) : 0.0; };
    state.stickX = axis(axis0);
    state.stickY = axis(axis1);
    return state;
}

Direction GamepadMapper::stickDirection(const PadState& state, PadScreen screen) const {
    const double reach = std::hypot(state.stickX, state.stickY);
    if (reach < (stick == Direction::none ? stickPush : stickRelease)) return Direction::none;
    const double angle = std::atan2(-state.stickY, state.stickX) * 180.0 / 3.14159265358979323846;
    const bool eight = screen == PadScreen::graphics;
    const double half_sector = eight ? 22.5 : 45;
    const Sector* sectors = eight ? eightWays : fourWays;
    const int count = eight ? 8 : 4;
    for (int i = 0; i < count; ++i) {
        if (sectors[i].direction == stick &&
            angleBetween(angle, sectors[i].angle) <= half_sector + stickHysteresisDegrees)
            return stick;
    }
    Direction nearest = Direction::none;
    double best = 360;
    for (int i = 0; i < count; ++i) {
        const double d = angleBetween(angle, sectors[i].angle);
        if (d < best) best = d, nearest = sectors[i].direction;
    }
    return nearest;
}

Direction GamepadMapper::directionOf(const PadState& state, PadScreen screen) const {
    // Opposite buttons of the d-pad cancel each other.
    const int across = (state[PadButton::right] ? 1 : 0) - (state[PadButton::left] ? 1 : 0);
    const int upward = (state[PadButton::up] ? 1 : 0) - (state[PadButton::down] ? 1 : 0);
    if (across == 0 && upward == 0) return stick;  // the d-pad comes first, then the stick
    if (across != 0 && upward != 0 && screen == PadScreen::text) return Direction::none;
    if (upward > 0) return across < 0 ? Direction::upLeft : across > 0 ? Direction::upRight : Direction::up;
    if (upward < 0) return across < 0 ? Direction::downLeft : across > 0 ? Direction::downRight : Direction::down;
    return across < 0 ? Direction::left : Direction::right;
}

void GamepadMapper::update(const PadState& state, PadScreen screen, double now_ms, std::vector<PadKey>& keys) {
    const bool text = screen == PadScreen::text;
    auto give = [&](PadKey key) {
        if (given(key)) keys.push_back(key);
    };

    // The buttons that act as they go down.
    for (const Binding& b : bindings) {
        if (!b.onRelease && state[b.button] && !previous[b.button]) give(text ? b.text : b.play);
    }

    // Back and Start: together for a while, Esc; alone, each as it is let go.
    const bool both = state[PadButton::back] && state[PadButton::start];
    if (both && !chordHeld) {
        chordSinceMs = now_ms;
        chordFired = false;
        chordUsed = true;
    }
    chordHeld = both;
    if (chordHeld && !chordFired && now_ms - chordSinceMs >= quitHoldMs) {
        give(quitKey);
        chordFired = true;
    }
    for (const Binding& b : bindings) {
        if (b.onRelease && !state[b.button] && previous[b.button] && !chordUsed) give(text ? b.text : b.play);
    }
    if (!state[PadButton::back] && !state[PadButton::start]) chordUsed = false;

    // The direction, once settled, then repeating while held.
    stick = stickDirection(state, screen);
    const Direction now_direction = directionOf(state, screen);
    if (now_direction != direction) {
        fromRest = direction == Direction::none || (fromRest && !directionFired);
        direction = now_direction;
        directionSinceMs = now_ms;
        directionFired = false;
    }
    if (direction != Direction::none) {
        if (!directionFired && now_ms - directionSinceMs >= settleTime()) {
            give(directionKey(direction, screen));
            directionFired = true;
            nextRepeatMs = now_ms + repeatDelayMs;
        } else if (directionFired && repeats && now_ms >= nextRepeatMs) {
            // One key an update at most: a host that was held up does not
            // get a burst of moves afterwards.
            give(directionKey(direction, screen));
            nextRepeatMs += repeatIntervalMs;
            if (nextRepeatMs <= now_ms) nextRepeatMs = now_ms + repeatIntervalMs;
        }
    }
    previous = state;
}

double GamepadMapper::msUntilDue(double now_ms) const {
    double due = -1;
    auto consider = [&](double at_ms) {
        const double wait = std::fmax(0.0, at_ms - now_ms);
        if (due < 0 || wait < due) due = wait;
    };
    if (direction != Direction::none && (repeats || !directionFired))
        consider(directionFired ? nextRepeatMs : directionSinceMs + settleTime());
    if (chordHeld && !chordFired) consider(chordSinceMs + quitHoldMs);
    return due;
}

std::vector<PadMappingRow> padMappingRows() {
    std::vector<PadMappingRow> rows;
    rows.push_back({"d-pad or left stick", "arrows: move the cursor block; the diagonals give Home, PgUp, End and PgDn",
                    "arrows"});
    for (const Binding& b : bindings) rows.push_back({b.name, b.playWhat, b.textWhat});
    rows.push_back({"Back and Start held together for half a second", "Esc: quit", "Esc"});
    return rows;
}
