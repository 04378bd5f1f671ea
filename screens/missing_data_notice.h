// The notice shown when the logo picture cannot be opened.
#pragma once

// The player's warning that the data path is wrong: the logo picture is the
// first thing read from the data directory after the start-up menu. Shows
// the notice in text mode, waits for Enter and ends the program (exit 0).
[[noreturn]] void showMissingDataFilesNotice();
