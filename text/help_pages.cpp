// The four pages of the help viewer: two pages of rules, the Practical
// Upshot and the key template. Each page is written from row 1, column 1 of
// a cleared console and ends on row 22 at the latest, since row 23 holds
// the viewer's footer. Every line is shorter than 80 characters: a line of
// exactly 80 would leave the cursor on the next row before its line end and
// push the rest of the page down by one row.
#include <string>

#include "machine/console.h"
#include "text/help_viewer.h"

namespace {

constexpr int helpTextColour = 7;

template <std::size_t count>
void writeLines(const char* const (&lines)[count]) {
    for (const char* line : lines) {
        writeText(line);
        endLine();
    }
}

// Page 1, rows 10 to 21. The four corners are pictured by pairs of blocks
// (219 full, 220 lower half, 223 upper half); the gap in each pair is where
// the square being checked sits. The last sentence runs on to page 2.
const char* const rulesLines[] = {
    "   The object of Varnastelle is to fill the entire 8*8 grid with one colour.",
    "You move the smaller square with a border (the cursor block) around the grid,",
    "and plant it wherever you want it by pressing Return.",
    "   After each planting, and on every tick if you chose Continuous Update, the",
    "board is scanned: every little square of the grid is checked, and it takes on",
    "the colour of any of its corners that is made of three squares of one colour.",
    "Every square has four such corners; here they are, with the gap where the",
    "square itself sits:",
    "                   (\xDB"
    "\xDF, \xDB"
    "\xDC, \xDC"
    "\xDB, \xDF"
    "\xDB)",
    "   It matters which colour prevails when more than one corner qualifies: the",
    "corners are looked at in a fixed order, and the place of a corner, never its",
    "colour, decides which one wins.  This precedence of the colours matters most",
};
static_assert(sizeof rulesLines / sizeof rulesLines[0] == 12);

// Page 2, rows 1 to 22: the rules continued.
const char* const rulesLines2[] = {
    "at the end of a level, when usually only two or three colours are left and it",
    "is hard to make any one of them spread.",
    "",
    "   There are sixteen levels, each named after a colour.  If you fill the board",
    "with the level's own colour you earn an extra thousand points.  After the",
    "sixteenth level play cycles back to the first one, made harder this time by",
    "less time and fewer moves.",
    "",
    "   Scoring: you get one point for each planting made in the first half of the",
    "level's turns, and none after that.  On completing a level you get (16 minus",
    "the colour of the board) times one hundred points, so black is worth the",
    "most, and a further thousand when that colour is the level's theme colour.",
    "Restarting a level costs you 100 points.",
    "",
    "   The colour of the cursor block is drawn at random from the colours left on",
    "the board, but there is a chance of 2% per level number that it is not one",
    "of them.",
    "",
    "   There are three limits: a time limit for moving each cursor block (a few",
    "seconds), a limit on the moves of each cursor block, and a limit on the",
    "number of plantings per board.  A cursor block that reaches its time or move",
    "limit is planted where it stands.",
};
static_assert(sizeof rulesLines2 / sizeof rulesLines2[0] <= 22);

// Page 3, rows 1 to 14: the rules for the impatient.
const char* const upshotLines[] = {
    "The Practical Upshot:",
    "",
    "   The grid is an 8*8 square of 64 little squares, and you want to fill all",
    "of them with one colour.  You do this by making corners: three blocks of one",
    "colour in an L pattern will usually make the fourth follow by itself.",
    "",
    "   You change colours by moving the smaller block around and pressing Enter",
    "where you want it to go.  The smaller block's colour is random each time:",
    "usually it is one already on the grid, but not always, mostly in high levels.",
    "",
    "   Watch the three limits: the time you have to place the smaller block, the",
    "moves you may make to place it, and the number of smaller blocks you are",
    "allowed for each board.",
    "   Good Luck!",
};
static_assert(sizeof upshotLines / sizeof upshotLines[0] == 14);

// Page 4, rows 1 to 8. Lines 2 to 4 carry trailing blanks to 49 characters,
// as the template always had them.
const char* const keysLines[] = {
    "Key Template:",
    "[D] : Pause Game                                 ",
    "[S] : Toggle Sound on/off                        ",
    "<CR>, <SPC> : Place Cursour Block                ",
    "[\x18], [\x19], [\x1A], [\x1B] : Move cursour appropriate direction",
    "[PgUp], [PgDn], [Home], [End]: Move cursour appropriate diagonal direction",
    "[Esc], [E] : Quit the Game",
    "[F1] : Help Menu",
};
static_assert(sizeof keysLines / sizeof keysLines[0] == 8);

}  // namespace

void drawRulesPage() {
    writeCentred(1, 80, 1,
                 "VARNASTELLE v.1.04zu Release \xE0"
                 "1",
                 15);
    writeCentred(1, 80, 3, "Copyright (c) the Varnastelle developers.  Free software: MIT licence.", helpTextColour);
    writeCentred(1, 80, 6, "The Rules:", 3);
    endLine();
    setTextColour(helpTextColour);
    writeText("     (To get the Practical Upshot of all this, press P at any time)");
    endLine();
    writeText(" (To see a listing of the Keys used in this game, press K at any time) ");
    endLine();
    endLine();
    writeLines(rulesLines);
}

void drawRulesPage2() {
    setTextColour(helpTextColour);
    writeLines(rulesLines2);
}

void drawUpshotPage() {
    setTextColour(helpTextColour);
    writeLines(upshotLines);
}

void drawKeysPage() {
    setTextColour(helpTextColour);
    writeLines(keysLines);
}
