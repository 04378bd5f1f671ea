// The gamepad mapping of the window and the page: the keys each press
// gives in play and on the text screens, and when (directions settle and
// repeat, Back and Start wait for their release, the quit chord for its
// half second), played as a host polls a pad: every 10 ms.
#include "hosts/middle/gamepad_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/bios_keys.h"
#include "unit/test_host.h"

namespace {

using B = PadButton;
constexpr PadScreen play = PadScreen::graphics;
constexpr PadScreen text = PadScreen::text;

// The extended flag is tested first because scan codes and character codes are separate number
// ranges: the same code can stand for one key with the flag and another without it.
std::string keyName(PadKey key) {
    if (key.extended) {
        switch (key.code) {
            case scanUp: return "Up";
            case scanDown: return "Down";
            case scanLeft: return "Left";
            case scanRight: return "Right";
            case scanHome: return "Home";
            case scanPgUp: return "PgUp";
            case scanEnd: return "End";
            case scanPgDn: return "PgDn";
            case scanInsert: return "Insert";
            case scanF1: return "F1";
            case scanF5: return "F5";
            // A scan code without a name still gives readable text, so an unexpected key shows up
            // in the failure message with its number.
            default: return "scan" + std::to_string(key.code);
        }
    }
    switch (key.code) {
        case keyEnter: return "Enter";
        case keyEsc: return "Esc";
        case keySpace: return "Space";
        // Any other plain code is taken as a character and shown as itself, which is how "c", "s",
        // "d" or "2" come to stand in the expected texts.
        default: return std::string(1, static_cast<char>(key.code));
    }
}

// From at_ms on the pad is held so (until the next step).
struct Step {
    // Steps must be listed in rising order of time: play_through looks only at the next one, so a
    // late step listed early would hold back those behind it.
    double at_ms;
    std::vector<PadButton> held;
    // Up is negative y. The defaults centre the stick, so a step that names only buttons, or
    // nothing, also lets the stick go.
    double stickX = 0, stickY = 0;
};

struct Case {
    const char* what;
    PadScreen screen;
    std::vector<Step> steps;
    // The poll at this very time still takes place; a key that falls due later is not seen.
    double until_ms;
    // The time is that of the poll that gave the key, which can be later than the moment it fell
    // due. An empty text means that no key may come at all.
    std::string expected;  // "key@ms key@ms ..."
};

// Every 10 ms from 0 to until_ms, and at each step's own time.
std::string play_through(const Case& c, double poll_ms = 10) {
    // A new mapper for each run, so that nothing held, settling or repeating carries over from one
    // case to the next.
    GamepadMapper mapper;
    std::string out;
    size_t next = 0;
    PadState state;
    auto poll = [&](double t) {
        // Takes in every step reached by t, so when several fall between two polls only the last
        // one is shown to the mapper, as with a real pad read at intervals.
        while (next < c.steps.size() && c.steps[next].at_ms <= t) {
            // Each step replaces the whole state rather than adding to it: a button missing from
            // its list is thereby let go.
            state = PadState{};
            for (PadButton b : c.steps[next].held) state.set(b, true);
            state.stickX = c.steps[next].stickX;
            state.stickY = c.steps[next].stickY;
            ++next;
        }
        // Emptied for each poll, because update adds to the vector it is given; keys left from an
        // earlier poll would be written again with the wrong time.
        std::vector<PadKey> keys;
        mapper.update(state, c.screen, t, keys);
        for (PadKey k : keys) {
            if (!out.empty()) out += " ";
            out += keyName(k) + "@" + std::to_string(static_cast<int>(t));
        }
    };
    // Both ends are included: until_ms 200 at 10 ms makes 21 polls. A step whose time lies between
    // two polls takes effect at the later one.
    for (double t = 0; t <= c.until_ms; t += poll_ms) poll(t);
    return out;
}

// Points on the unit circle, so the stick counts as fully pushed and only its angle differs
// between the cases. The cases negate the sine because up is negative. A fresh push at 30 degrees
// gives the diagonal, while a stick moved there from 20 keeps its arrow; 40 is far enough to turn.
constexpr double sin30 = 0.5, cos30 = 0.8660254037844386;
constexpr double sin20 = 0.3420201433256687, cos20 = 0.9396926207859084;
constexpr double sin40 = 0.6427876096865393, cos40 = 0.766044443118978;

const Case cases[] = {
    // The buttons, in play and on the text screens: each gives its key once
    // as it goes down, however long it is held.
    {"A in play", play, {{0, {B::a}}, {100, {}}}, 200, "Enter@0"},
    {"A held for two seconds", play, {{0, {B::a}}}, 2000, "Enter@0"},
    {"A on a text screen", text, {{0, {B::a}}, {100, {}}}, 200, "Enter@0"},
    {"B in play", play, {{0, {B::b}}, {100, {}}}, 200, "Insert@0"},
    {"B on a text screen", text, {{0, {B::b}}, {100, {}}}, 200, "Esc@0"},
    {"X in play", play, {{0, {B::x}}, {100, {}}}, 200, "c@0"},
    {"X on a text screen", text, {{0, {B::x}}, {100, {}}}, 200, "n@0"},
    {"Y in play", play, {{0, {B::y}}, {100, {}}}, 200, "s@0"},
    {"Y on a text screen", text, {{0, {B::y}}, {100, {}}}, 200, "y@0"},
    {"LB in play", play, {{0, {B::leftShoulder}}, {100, {}}}, 200, "F1@0"},
    {"LB on a text screen", text, {{0, {B::leftShoulder}}, {100, {}}}, 200, "PgUp@0"},
    {"RB in play", play, {{0, {B::rightShoulder}}, {100, {}}}, 200, "F5@0"},
    {"RB on a text screen", text, {{0, {B::rightShoulder}}, {100, {}}}, 200, "PgDn@0"},
    {"LT in play", play, {{0, {B::leftTrigger}}, {100, {}}}, 200, ""},
    {"LT on a text screen", text, {{0, {B::leftTrigger}}, {100, {}}}, 200, "p@0"},
    {"RT on a text screen", text, {{0, {B::rightTrigger}}, {100, {}}}, 200, "k@0"},
    {"A and X at once", play, {{0, {B::a, B::x}}, {100, {}}}, 200, "Enter@0 c@0"},
    {"A pressed twice", play, {{0, {B::a}}, {50, {}}, {100, {B::a}}, {150, {}}}, 200, "Enter@0 Enter@100"},
    // Back and Start act as they are let go.
    {"Start in play: D once it is let go", play, {{0, {B::start}}, {300, {}}}, 400, "d@300"},
    {"Start on a text screen", text, {{0, {B::start}}, {100, {}}}, 200, "2@100"},
    {"Back in play", play, {{0, {B::back}}, {100, {}}}, 200, "Space@100"},
    {"Back on a text screen", text, {{0, {B::back}}, {100, {}}}, 200, ""},
    // The quit chord: Back and Start held together for half a second, in
    // either order; held together for less, nothing at all.
    {"Back and Start held", play, {{0, {B::back, B::start}}, {800, {}}}, 900, "Esc@500"},
    {"Back and Start held on a text screen", text, {{0, {B::back, B::start}}, {800, {}}}, 900, "Esc@500"},
    {"Start, then Back as well", play, {{0, {B::start}}, {200, {B::start, B::back}}, {900, {}}}, 1000, "Esc@700"},
    {"Back and Start let go one after the other",
     play,
     {{0, {B::back, B::start}}, {600, {B::start}}, {800, {}}},
     900,
     "Esc@500"},
    {"Back and Start together too briefly", play, {{0, {B::back, B::start}}, {300, {}}}, 900, ""},
    {"Start held while Back is tapped",
     play,
     {{0, {B::start}}, {200, {B::start, B::back}}, {300, {B::start}}, {600, {}}},
     900,
     ""},
    {"the chord held on: one Esc", play, {{0, {B::back, B::start}}}, 3000, "Esc@500"},
    {"the chord, let go and held again",
     play,
     {{0, {B::back, B::start}}, {600, {}}, {700, {B::back, B::start}}, {1300, {}}},
     1400,
     "Esc@500 Esc@1200"},
    // A direction pressed from rest settles for 6 ms (seen at the next poll
    // here), then repeats from 400 ms on, every 125 ms.
    {"the d-pad tapped", play, {{0, {B::right}}, {100, {}}}, 300, "Right@10"},
    {"the d-pad held",
     play,
     {{0, {B::right}}, {1000, {}}},
     1100,
     "Right@10 Right@410 Right@540 Right@660 Right@790 Right@910"},  // due at 535 and 785, seen at the next poll
    {"each arrow",
     play,
     {{0, {B::up}}, {100, {}}, {200, {B::down}}, {300, {}}, {400, {B::left}}, {500, {}}},
     600,
     "Up@10 Down@210 Left@410"},
    {"a diagonal whose two buttons come in two polls",
     play,
     {{0, {B::up}}, {10, {B::up, B::left}}, {200, {}}},
     300,
     "Home@20"},
    {"each diagonal",
     play,
     {{0, {B::up, B::right}}, {100, {}}, {200, {B::down, B::left}}, {300, {}}, {400, {B::down, B::right}}, {500, {}}},
     600,
     "PgUp@10 End@210 PgDn@410"},
    {"a diagonal let go unevenly", play, {{0, {B::up, B::left}}, {300, {B::left}}, {320, {}}}, 500, "Home@10"},
    {"a diagonal on a text screen", text, {{0, {B::up, B::left}}, {300, {}}}, 500, ""},
    {"up on a text screen", text, {{0, {B::up}}, {100, {}}}, 200, "Up@10"},
    {"up held on a text screen", text, {{0, {B::up}}, {450, {}}}, 500, "Up@10 Up@410"},
    {"opposite buttons", play, {{0, {B::left, B::right}}, {300, {}}}, 400, ""},
    {"a turn from right to up", play, {{0, {B::right}}, {100, {B::up}}, {200, {}}}, 300, "Right@10 Up@140"},
    // The left stick: pushed from half way, let go within 35%.
    {"the stick pushed right", play, {{0, {}, 1, 0}, {100, {}}}, 200, "Right@10"},
    {"the stick pushed up", play, {{0, {}, 0, -1}, {100, {}}}, 200, "Up@10"},
    {"the stick pushed less than half way", play, {{0, {}, 0.45, 0}}, 300, ""},
    {"the stick pushed, then eased to 40%: still held",
     play,
     {{0, {}, 0.6, 0}, {200, {}, 0.4, 0}},
     500,
     "Right@10 Right@410"},
    {"the stick eased to 30%: let go", play, {{0, {}, 0.6, 0}, {200, {}, 0.3, 0}}, 500, "Right@10"},
    {"the stick at 30 degrees", play, {{0, {}, cos30, -sin30}, {100, {}}}, 200, "PgUp@10"},
    {"the stick at 30 degrees on a text screen", text, {{0, {}, cos30, -sin30}, {100, {}}}, 200, "Right@10"},
    {"the stick from 20 to 30 degrees keeps its direction",
     play,
     {{0, {}, cos20, -sin20}, {100, {}, cos30, -sin30}, {200, {}}},
     300,
     "Right@10"},
    {"the stick from 20 to 40 degrees turns",
     play,
     {{0, {}, cos20, -sin20}, {100, {}, cos40, -sin40}, {200, {}}},
     300,
     "Right@10 PgUp@140"},
    {"the stick down and left", play, {{0, {}, -0.7, 0.7}, {100, {}}}, 200, "End@10"},
    {"the d-pad before the stick", play, {{0, {B::up}, 1, 0}, {100, {}}}, 200, "Up@10"},
};

TEST(GamepadMap, GivesTheKeysOfTheKeyboard) {
    // EXPECT rather than ASSERT, so one failing case does not hide the rest; the case's
    // description names it in the message.
    for (const Case& c : cases) EXPECT_EQ(play_through(c), c.expected) << c.what;
}

// The settling of a direction, as the window updates the mapping: at each
// event of the pad and when the mapping says it is due, here every 1 ms. A
// press from rest counts after 6 ms, the diagonal too when its second half
// comes within them; a change from one direction to another counts only
// after 40 ms still, so that a diagonal passed over on the way is no move.
const Case settling[] = {
    {"a press from rest", play, {{0, {B::right}}, {100, {}}}, 200, "Right@6"},
    {"a tap shorter than the settle", play, {{0, {B::right}}, {4, {}}}, 100, ""},
    {"a diagonal whose halves come 4 ms apart", play, {{0, {B::up}}, {4, {B::up, B::left}}, {100, {}}}, 200,
     "Home@10"},
    {"a press that wobbles before it settles",
     play,
     {{0, {B::up}}, {3, {B::up, B::left}}, {5, {B::up}}, {100, {}}},
     200,
     "Up@11"},
    {"a diagonal whose second half comes after the first counted",
     play,
     {{0, {B::up}}, {10, {B::up, B::left}}, {200, {}}},
     300,
     "Up@6 Home@50"},
    {"a roll from up to right over their diagonal",
     play,
     {{0, {B::up}}, {100, {B::up, B::right}}, {130, {B::right}}, {300, {}}},
     400,
     "Up@6 Right@170"},
    {"a roll that stays on the diagonal", play, {{0, {B::up}}, {100, {B::up, B::right}}, {300, {}}}, 400,
     "Up@6 PgUp@140"},
    {"a diagonal let go 20 ms unevenly", play, {{0, {B::up, B::left}}, {300, {B::left}}, {320, {}}}, 400, "Home@6"},
    {"a diagonal let go to one half, held", play, {{0, {B::up, B::left}}, {300, {B::left}}, {500, {}}}, 600,
     "Home@6 Left@340"},
    {"the stick swept from right to up over their diagonal",
     play,
     {{0, {}, 1, 0}, {100, {}, 0.7071, -0.7071}, {120, {}, 0, -1}, {300, {}}},
     400,
     "Right@6 Up@160"},
    {"up again after a rest", play, {{0, {B::up}}, {50, {}}, {60, {B::up}}, {100, {}}}, 200, "Up@6 Up@66"},
    {"up on a text screen", text, {{0, {B::up}}, {100, {}}}, 200, "Up@6"},
};

TEST(GamepadMap, DirectionsSettleQuicklyFromRestAndLongerBetweenDirections) {
    for (const Case& c : settling) EXPECT_EQ(play_through(c, 1), c.expected) << c.what;
}

// A host held up (a long delay of the game's) polls seldom: a held
// direction then gives one key a poll, no burst.
TEST(GamepadMap, AHostPollingSeldomGetsNoBurstOfRepeats) {
    // Polled at 0, 1000 and 2000. The first poll only starts the settling, the second gives the
    // settled key, and by the third several repeats could have fallen due, yet one key comes. The
    // name and expected text are left blank because play_through does not read them.
    const Case held{"", play, {{0, {B::down}}}, 2000, ""};
    EXPECT_EQ(play_through(held, 1000), "Down@1000 Down@2000");
}

TEST(GamepadMap, TellsWhenTheNextKeyCanCome) {
    GamepadMapper mapper;
    std::vector<PadKey> keys;
    PadState none, right, chord;
    right.set(B::right, true);
    chord.set(B::back, true);
    chord.set(B::start, true);
    mapper.update(none, play, 0, keys);
    EXPECT_EQ(mapper.msUntilDue(0), -1);
    mapper.update(right, play, 100, keys);
    EXPECT_EQ(mapper.msUntilDue(102), 4);  // settling
    EXPECT_EQ(mapper.msUntilDue(110), 0);  // overdue
    mapper.update(right, play, 140, keys);
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(mapper.msUntilDue(150), 390);  // the first repeat
    mapper.update(none, play, 200, keys);
    EXPECT_EQ(mapper.msUntilDue(200), -1);
    mapper.update(chord, play, 300, keys);
    EXPECT_EQ(mapper.msUntilDue(300), 500);
    EXPECT_EQ(mapper.msUntilDue(900), 0);  // overdue
    mapper.update(chord, play, 800, keys);
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(mapper.msUntilDue(810), -1);
    mapper.update(right, play, 900, keys);
    mapper.reset();
    EXPECT_EQ(mapper.msUntilDue(900), -1);
}

// The mask has one bit for each button, at the button's index in the browser's standard layout,
// and the two numbers after it are the stick's x and y.
TEST(GamepadMap, ReadsTheBrowsersStandardGamepad) {
    struct Bit {
        int index;
        PadButton button;
    };
    const Bit bits[] = {{0, B::a},
                        {1, B::b},
                        {2, B::x},
                        {3, B::y},
                        {4, B::leftShoulder},
                        {5, B::rightShoulder},
                        {6, B::leftTrigger},
                        {7, B::rightTrigger},
                        {8, B::back},
                        {9, B::start},
                        {12, B::up},
                        {13, B::down},
                        {14, B::left},
                        {15, B::right}};
    for (const Bit& bit : bits) {
        const PadState state = padStateFromStandardGamepad(1u << bit.index, 0, 0);
        // Looks at all the buttons, not only the expected one, so a bit that also set a second
        // button would fail.
        for (int b = 0; b < padButtonCount; ++b)
            EXPECT_EQ(state.held[static_cast<size_t>(b)], b == static_cast<int>(bit.button)) << "bit " << bit.index;
    }
    // The sticks' clicks (10, 11), the guide button (16) and anything above
    // give nothing.
    EXPECT_EQ(padStateFromStandardGamepad((1u << 10) | (1u << 11) | (1u << 16) | (1u << 31), 0, 0).held,
              PadState{}.held);
    // -0.25 is exact in binary and within range, so it must come through unchanged and can be
    // compared for equality.
    const PadState stick = padStateFromStandardGamepad(0, -0.25, 3.0);
    EXPECT_EQ(stick.stickX, -0.25);
    EXPECT_EQ(stick.stickY, 1.0);  // out of range: clamped
    // NaN fails every comparison, so a plain clamp to the range would let it through; it has to be
    // turned into a centred stick explicitly.
    EXPECT_EQ(padStateFromStandardGamepad(0, std::nan(""), 0).stickX, 0.0);
}

// The README's table is the mapping's own words.
TEST(GamepadMap, TheReadmeShowsTheMapping) {
    std::ifstream readme(fixturePath("../../README.md"));
    // ASSERT, because without the file every row below would fail with a misleading message.
    ASSERT_TRUE(readme) << "no README.md";
    std::stringstream contents;
    contents << readme.rdbuf();
    for (const PadMappingRow& row : padMappingRows()) {
        // The README must match this character for character, with single spaces around the bars;
        // padding its columns for alignment would fail the test.
        const std::string line =
            std::string("| ") + row.control + " | " + row.inPlay + " | " + row.onTextScreens + " |";
        // Each row is searched for on its own, so neither the order of the rows nor extra rows in
        // the README are checked.
        EXPECT_NE(contents.str().find(line), std::string::npos) << "README.md lacks the line\n" << line;
    }
}

}  // namespace
