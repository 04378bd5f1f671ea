// What a gamepad gives the game: the PC BIOS keys of the keyboard, one for
// each press, so that the game cannot tell a pad from a keyboard. Written
// once for the window (SDL's game controllers) and the page (the browser's
// Gamepad API): both hand the pad's state to a GamepadMapper with the time,
// and push the keys it gives into the keyboard buffer. Pure arithmetic on
// what the host passes in, so the tests check it without a pad.
//
// In graphics mode (play, and the title screens that wait for any key) the
// d-pad or the left stick moves the cursor block, the diagonals too, and the
// buttons plant, recolour and so on; on the text screens (the menu, help,
// the census, the notices) they give Enter, Esc, the help's page keys and Y
// or N. Quitting needs Back and Start held together for half a second, so
// that no stray press ends a game; for the same reason Back and Start alone
// act when they are let go, and not at all once they were held together.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The buttons of a pad in the standard layout, as SDL's game controller
// API and the browser's standard mapping both name them (A the bottom face
// button, B the right, X the left, Y the top).
enum class PadButton : uint8_t {
    a,
    b,
    x,
    y,
    back,
    start,
    leftShoulder,
    rightShoulder,
    leftTrigger,
    rightTrigger,
    up,  // the d-pad
    down,
    left,
    right,
};
constexpr int padButtonCount = 14;

struct PadState {
    std::array<bool, padButtonCount> held{};
    // The left stick, -1 to 1 on each axis; y grows downward.
    double stickX = 0, stickY = 0;

    bool operator[](PadButton button) const { return held[static_cast<std::size_t>(button)]; }
    void set(PadButton button, bool down) { held[static_cast<std::size_t>(button)] = down; }
};

// The browser's standard gamepad: bit i of pressed is buttons[i].pressed
// (0 A, 1 B, 2 X, 3 Y, 4 and 5 the shoulders, 6 and 7 the triggers, 8 Back,
// 9 Start, 12 to 15 up, down, left, right), and axes 0 and 1 the left stick.
PadState padStateFromStandardGamepad(uint32_t pressed, double axis0, double axis1);

// Which of the game's two kinds of screen is up: the machine's graphics
// mode or its text mode.
enum class PadScreen { graphics, text };

// A key for the keyboard buffer: a character, or an extended key's scan
// code (pushed as 0 and then the code).
struct PadKey {
    bool extended = false;
    uint8_t code = 0;
    bool operator==(const PadKey&) const = default;
};

class GamepadMapper {
public:
    // A direction counts once it has held still for a moment, since the two
    // buttons of a diagonal on the d-pad never come down, or up, at the same
    // instant. A press from rest counts soon: a pad reports a diagonal's two
    // halves within a few milliseconds, and a player feels a move that waits
    // longer. A change from one direction to another waits longer: a thumb
    // rolling from one direction to the next passes over the diagonal
    // between them, and a diagonal let go unevenly passes over one of its
    // halves; neither of those is a move.
    static constexpr double pressSettleMs = 6;
    static constexpr double changeSettleMs = 40;
    // A held direction repeats, as a held key does.
    static constexpr double repeatDelayMs = 400;
    static constexpr double repeatIntervalMs = 125;
    // Back and Start held together this long give Esc.
    static constexpr double quitHoldMs = 500;
    // The stick counts as pushed from half way out, and as let go once it
    // is back within 35% of its reach.
    static constexpr double stickPush = 0.5, stickRelease = 0.35;

    // The pad as it is at now_ms (milliseconds on any steady clock); the
    // keys this gives are appended to keys, in order.
    void update(const PadState& state, PadScreen screen, double now_ms, std::vector<PadKey>& keys);
    // Milliseconds from now_ms until an update with the same state could
    // give a key (a direction settling or repeating, the quit chord); -1
    // when none can.
    double msUntilDue(double now_ms) const;
    // The pad went away: nothing is held (the repeat stays as chosen).
    void reset() {
        const bool repeating = repeats;
        *this = GamepadMapper{};
        repeats = repeating;
    }
    // Whether a held direction repeats (it does unless a host's player
    // turned it off: a libretro frontend's core option).
    void setRepeat(bool on) { repeats = on; }

    enum class Direction : uint8_t { none, up, down, left, right, upLeft, upRight, downLeft, downRight };

private:
    Direction directionOf(const PadState& state, PadScreen screen) const;
    Direction stickDirection(const PadState& state, PadScreen screen) const;
    double settleTime() const { return fromRest ? pressSettleMs : changeSettleMs; }

    bool repeats = true;
    PadState previous;
    Direction direction = Direction::none;
    Direction stick = Direction::none;  // the stick's own, for its hysteresis
    double directionSinceMs = 0;
    bool directionFired = false;
    // The direction is still the press from rest: none of it given yet.
    bool fromRest = false;
    double nextRepeatMs = 0;

    bool chordHeld = false;   // Back and Start are both down
    bool chordUsed = false;   // they were both down since both were last up
    bool chordFired = false;  // this hold has given its Esc
    double chordSinceMs = 0;
};

// The mapping in words, for the README and the page: one row for each
// control, what it does in play and on the text screens.
struct PadMappingRow {
    const char* control;
    const char* inPlay;
    const char* onTextScreens;
};
std::vector<PadMappingRow> padMappingRows();
