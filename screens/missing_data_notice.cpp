/*
 * Switches from graphics to text mode, prints a headline and advice on the data path, then holds
 * them until a line is entered. It ends in stopProgram, so callers need no path for a failed open.
 */
#include "screens/missing_data_notice.h"

#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/machine.h"

void showMissingDataFilesNotice() {
    clearScreen();
    restoreTextMode();

    setTextColour(15);
    setTextBackground(4);
    writeText("ERROR> Tarn Graphic/Level Data Files not found!");
    endLine();

    // Only the headline stands on background 4; the advice goes back to 0.
    setTextBackground(0);
    static const char* const lines[] = {
        "Perhaps you have not correctly told VARNASTELLE where your level",
        "data files are.  If this is the case, then next time you run the ",
        "game, at the first menu screen, type (1), type in the drive and path",
        "of VARNASTELLE and its data files, followed by a backslash (\\)",
        "press return, and then escape.  It should work.  If it gives you the",
        "same message, check that the folder holds tarn.gfx and the level",
        "files LEV0.dat to LEV15.dat, and see the README file that came with",
        "the game for how its data folder is set up.",
        "Thank you!",
    };
    for (const char* line : lines) {
        writeText(line);
        endLine();
    }

    readLine();
    // Set before stopProgram, since nothing after that call runs.
    setTextColour(7);
    stopProgram(0);
}
