// The program from start to end: menu, graphics, title, play, farewell.
// Every host's main attaches itself to the machine and calls this; it ends
// only by throwing ProgramExit.
#pragma once

[[noreturn]] void runVarnastelle();
